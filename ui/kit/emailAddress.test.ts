import { describe, expect, it } from 'vitest';
import { emailAddress, isEmailAddress } from './emailAddress';

describe('isEmailAddress', () => {
  it.each([
    ['ana@example.com', true],
    ['a@x.co', true],
    ["o'neil+work_1-x@mail.example.org", true],
    ['first.last@sub-domain.example.de', true],
    ['ana@localhost', false],
    ['ana@example.c', false],
    ['.ana@example.com', false],
    ['ana.@example.com', false],
    ['an..a@example.com', false],
    ['ana@example..com', false],
    ['ana@-example.com', false],
    ['ana@example.c0m', false],
    ['ana example@example.com', false],
    ['anä@example.com', false],
    ['ana@@example.com', false],
    ['', false],
  ])('%s -> %s', (text, ok) => {
    expect(isEmailAddress(text)).toBe(ok);
  });

  it('fails a zod rule with the message the form gives', () => {
    const result = emailAddress('Invalid email format').safeParse('ana@localhost');
    expect(result.success).toBe(false);
    expect(result.error?.issues[0]?.message).toBe('Invalid email format');
  });
});
