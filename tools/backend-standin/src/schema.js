// The hosted tables: the local record columns plus the owner's id, with access
// limited to the owner by row-level security in the database itself.
export const RECORD_TABLES = ['clients', 'projects', 'goals', 'tasks', 'day_reviews'];

export const SCHEMA_SQL = `
SET TIME ZONE 'UTC';

CREATE SCHEMA IF NOT EXISTS auth;

CREATE TABLE auth.users (
  id uuid PRIMARY KEY,
  email text NOT NULL UNIQUE,
  new_email text,
  password_hash text NOT NULL,
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL DEFAULT now(),
  last_sign_in_at timestamptz
);

CREATE TABLE auth.sessions (
  id uuid PRIMARY KEY,
  user_id uuid NOT NULL REFERENCES auth.users(id) ON DELETE CASCADE,
  created_at timestamptz NOT NULL DEFAULT now()
);

CREATE TABLE auth.refresh_tokens (
  token text PRIMARY KEY,
  session_id uuid NOT NULL REFERENCES auth.sessions(id) ON DELETE CASCADE,
  revoked boolean NOT NULL DEFAULT false,
  revoked_at timestamptz
);

DO $$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'standin_user') THEN
    CREATE ROLE standin_user NOLOGIN;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'standin_anon') THEN
    CREATE ROLE standin_anon NOLOGIN;
  END IF;
END $$;

CREATE FUNCTION public.request_user_id() RETURNS uuid
  LANGUAGE sql STABLE
  AS $$ SELECT nullif(current_setting('request.user_id', true), '')::uuid $$;

CREATE TABLE public.users (
  id uuid PRIMARY KEY REFERENCES auth.users(id) ON DELETE CASCADE,
  name text,
  "lastName" text,
  "companyName" text
);

CREATE TABLE public.clients (
  id uuid PRIMARY KEY,
  user_id uuid NOT NULL REFERENCES auth.users(id) ON DELETE CASCADE,
  name text NOT NULL,
  email text,
  company text,
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL DEFAULT now(),
  UNIQUE (id, user_id)
);

CREATE TABLE public.projects (
  id uuid PRIMARY KEY,
  user_id uuid NOT NULL REFERENCES auth.users(id) ON DELETE CASCADE,
  client_id uuid,
  name text NOT NULL,
  status text NOT NULL DEFAULT 'ideation'
    CHECK (status IN ('active', 'completed', 'on-hold', 'ideation')),
  type text NOT NULL DEFAULT 'Project'
    CHECK (type IN ('Project', 'Retainer', 'One-time')),
  due_date text,
  description text,
  created_at timestamptz NOT NULL DEFAULT now(),
  updated_at timestamptz NOT NULL DEFAULT now(),
  tag text,
  "tagColor" text,
  UNIQUE (id, user_id),
  FOREIGN KEY (client_id, user_id) REFERENCES public.clients(id, user_id)
);

CREATE TABLE public.goals (
  id uuid PRIMARY KEY,
  user_id uuid NOT NULL REFERENCES auth.users(id) ON DELETE CASCADE,
  created_at timestamptz NOT NULL DEFAULT now(),
  deadline text,
  title text,
  description text,
  tag text,
  "tagColor" text,
  "isCompleted" boolean NOT NULL DEFAULT false,
  UNIQUE (id, user_id)
);

CREATE TABLE public.tasks (
  id uuid PRIMARY KEY,
  user_id uuid NOT NULL REFERENCES auth.users(id) ON DELETE CASCADE,
  project_id uuid,
  title text NOT NULL,
  completed boolean NOT NULL DEFAULT false,
  position integer NOT NULL DEFAULT 0,
  created_at timestamptz NOT NULL DEFAULT now(),
  tags jsonb NOT NULL DEFAULT '[]'::jsonb,
  date text,
  goal_id uuid,
  description text,
  FOREIGN KEY (project_id, user_id) REFERENCES public.projects(id, user_id) ON DELETE CASCADE,
  FOREIGN KEY (goal_id, user_id) REFERENCES public.goals(id, user_id) ON DELETE CASCADE
);

CREATE TABLE public.day_reviews (
  id uuid PRIMARY KEY,
  user_id uuid NOT NULL REFERENCES auth.users(id) ON DELETE CASCADE,
  date text NOT NULL,
  note text,
  created_at timestamptz DEFAULT now(),
  UNIQUE (user_id, date)
);

GRANT USAGE ON SCHEMA public TO standin_user, standin_anon;
GRANT EXECUTE ON FUNCTION public.request_user_id() TO standin_user, standin_anon;
GRANT SELECT, UPDATE ON public.users TO standin_user;
ALTER TABLE public.users ENABLE ROW LEVEL SECURITY;
CREATE POLICY own_profile ON public.users
  USING (id = public.request_user_id()) WITH CHECK (id = public.request_user_id());
`;

/** Owner-only access for one record table. */
export function recordTablePolicySql(table) {
  return `
GRANT SELECT, INSERT, UPDATE, DELETE ON public.${table} TO standin_user;
ALTER TABLE public.${table} ENABLE ROW LEVEL SECURITY;
CREATE POLICY own_rows ON public.${table}
  USING (user_id = public.request_user_id())
  WITH CHECK (user_id = public.request_user_id());
`;
}

/**
 * Links between tables that a select may embed: `to` is embedded under its own
 * name, as one object when the row points at it (`many-to-one`) or as a list of
 * the rows that point at this one (`one-to-many`).
 */
export const RELATIONS = {
  tasks: {
    projects: { kind: 'many-to-one', column: 'project_id' },
    goals: { kind: 'many-to-one', column: 'goal_id' },
  },
  projects: {
    clients: { kind: 'many-to-one', column: 'client_id' },
    tasks: { kind: 'one-to-many', column: 'project_id' },
  },
  clients: {
    projects: { kind: 'one-to-many', column: 'client_id' },
  },
  goals: {
    tasks: { kind: 'one-to-many', column: 'goal_id' },
  },
};
