// Account, sign-in and settings pages, and the cloud sync.
export { LoginPage } from './LoginPage';
export { SignupPage } from './SignupPage';
export { SettingsPage } from './SettingsPage';
export { SyncPanel } from './SyncPanel';
