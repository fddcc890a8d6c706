// The one client of the hosted backend, made from two build settings.
import { createClient, type SupabaseClient } from '@supabase/supabase-js';

// A build without backend settings still loads; its backend calls fail as
// unreachable (".invalid" never resolves) and are reported as failures.
const UNCONFIGURED_URL = 'http://backend.invalid';
const UNCONFIGURED_KEY = 'unconfigured';

export const backendSettings = {
  url: import.meta.env.VITE_BACKEND_URL || UNCONFIGURED_URL,
  publishableKey: import.meta.env.VITE_BACKEND_PUBLISHABLE_KEY || UNCONFIGURED_KEY,
};

export const backendClient: SupabaseClient = createClient(
  backendSettings.url,
  backendSettings.publishableKey,
);
