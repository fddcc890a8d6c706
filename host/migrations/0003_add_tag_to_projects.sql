ALTER TABLE projects ADD COLUMN tag TEXT;
              ALTER TABLE projects ADD COLUMN tagColor TEXT;