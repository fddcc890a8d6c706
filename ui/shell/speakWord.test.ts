// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { speakWord } from './speakWord';

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('speakWord', () => {
  it('does nothing where the browser has no speech synthesis', () => {
    expect('speechSynthesis' in window).toBe(false);
    expect(() => speakWord('vantrel')).not.toThrow();
  });

  it('stops what is being spoken, then speaks the word in American English, slowly', () => {
    const said: string[] = [];
    class Utterance {
      lang = '';
      rate = 1;
      constructor(public text: string) {}
    }
    vi.stubGlobal('SpeechSynthesisUtterance', Utterance);
    vi.stubGlobal('speechSynthesis', {
      cancel: () => said.push('cancel'),
      speak: (u: Utterance) => said.push(`${u.text} ${u.lang} ${u.rate}`),
    });
    speakWord('vantrel');
    expect(said).toEqual(['cancel', 'vantrel en-US 0.85']);
  });
});
