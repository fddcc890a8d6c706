
                PRAGMA foreign_keys = ON;

                CREATE TABLE IF NOT EXISTS clients (
                    id TEXT NOT NULL PRIMARY KEY,
                    name TEXT NOT NULL,
                    email TEXT,
                    company TEXT,
                    created_at TEXT NOT NULL DEFAULT (datetime('now')),
                    updated_at TEXT NOT NULL DEFAULT (datetime('now'))
                );

                CREATE TABLE IF NOT EXISTS day_reviews (
                    id TEXT NOT NULL PRIMARY KEY,
                    date TEXT NOT NULL,
                    note TEXT,
                    created_at TEXT DEFAULT (datetime('now'))
                );

                CREATE TABLE IF NOT EXISTS goals (
                    id TEXT NOT NULL PRIMARY KEY,
                    created_at TEXT NOT NULL DEFAULT (datetime('now')),
                    deadline TEXT,
                    title TEXT,
                    description TEXT,
                    tag TEXT,
                    tagColor TEXT,
                    isCompleted INTEGER NOT NULL DEFAULT 0
                );

                CREATE TABLE IF NOT EXISTS projects (
                    id TEXT NOT NULL PRIMARY KEY,
                    client_id TEXT,
                    name TEXT NOT NULL,
                    status TEXT NOT NULL DEFAULT 'ideation'
                        CHECK (status IN ('active', 'completed', 'on-hold', 'ideation')),
                    type TEXT NOT NULL DEFAULT 'Project'
                        CHECK (type IN ('Project', 'Retainer', 'One-time')),
                    due_date TEXT,
                    description TEXT,
                    created_at TEXT NOT NULL DEFAULT (datetime('now')),
                    updated_at TEXT NOT NULL DEFAULT (datetime('now')),
                    FOREIGN KEY (client_id) REFERENCES clients(id)
                );

                CREATE TABLE IF NOT EXISTS tasks (
                    id TEXT NOT NULL PRIMARY KEY,
                    project_id TEXT,
                    title TEXT NOT NULL,
                    completed INTEGER NOT NULL DEFAULT 0,
                    position INTEGER NOT NULL DEFAULT 0,
                    created_at TEXT NOT NULL DEFAULT (datetime('now')),
                    tags TEXT NOT NULL DEFAULT '[]',
                    date TEXT,
                    goal_id TEXT,
                    FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE,
                    FOREIGN KEY (goal_id) REFERENCES goals(id) ON DELETE CASCADE
                );

                CREATE TABLE IF NOT EXISTS sync_outbox (
                    id TEXT NOT NULL PRIMARY KEY,
                    table_name TEXT NOT NULL,
                    record_id TEXT NOT NULL,
                    op TEXT NOT NULL CHECK (op IN ('create','update','delete')),
                    payload TEXT,
                    created_at TEXT NOT NULL DEFAULT (datetime('now')),
                    synced_at TEXT
                );

                CREATE INDEX IF NOT EXISTS idx_sync_outbox_pending
                    ON sync_outbox(synced_at, created_at);
            