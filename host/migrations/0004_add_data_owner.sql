CREATE TABLE data_owner (
    id INTEGER NOT NULL PRIMARY KEY CHECK (id = 1),
    user_id TEXT NOT NULL,
    email TEXT NOT NULL,
    claimed_at TEXT NOT NULL DEFAULT (datetime('now'))
);
