// The goals, projects and clients pages.
export { GoalsPage } from './goals/GoalsPage';
export { ProjectsPage } from './projects/ProjectsPage';
export { ClientsPage } from './clients/ClientsPage';
export { PROJECT_STATUS_LABELS } from './projects/projectStatus';
