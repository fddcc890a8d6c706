// The finish button's state and the finish itself: one run at a time; on success
// the day's review is read afresh and the page goes to the day, now locked.
import { useQueryClient } from '@tanstack/react-query';
import { useRef, useState } from 'react';
import { useNavigate } from 'react-router';
import { dayReviewKeys, finishDay } from '../../data';
import { BUTTON_STATE, type ButtonState } from '../../kit';

export function useReviewFinish(day: string) {
  const client = useQueryClient();
  const navigate = useNavigate();
  const [buttonState, setButtonState] = useState<ButtonState>(BUTTON_STATE.DEFAULT);
  const running = useRef(false);
  // Tasks moved to the next day during this visit (where the finish is written step by
  // step): a retry does not move them again, and brings back one the board now keeps.
  const moved = useRef(new Set<string>());

  const finish = async (picked: readonly string[], note: string) => {
    if (running.current) return;
    running.current = true;
    setButtonState(BUTTON_STATE.LOADING);
    const result = await finishDay({ day, picked, note, moved: moved.current });
    if (result.error !== undefined) {
      running.current = false;
      setButtonState(BUTTON_STATE.ERROR);
      return;
    }
    setButtonState(BUTTON_STATE.SUCCESS);
    await client.invalidateQueries({ queryKey: dayReviewKeys.day(day) });
    void navigate(`/calendar/${day}`);
  };

  const finishing = buttonState === BUTTON_STATE.LOADING || buttonState === BUTTON_STATE.SUCCESS;
  return { buttonState, finishing, finish };
}
