// Day planning: the Today and day pages with their task lists, dialogs and panel.
export { TodayPage } from './TodayPage';
export { DayPage } from './DayPage';
