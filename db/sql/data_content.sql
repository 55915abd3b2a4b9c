-- Installed content of the data database.
INSERT INTO M_SYSTEM (SYS_KBN, SYS_NAME, SYS_KEY, SYS_VALUES, EXPLANATION) VALUES (0, 'データバージョン', 'SYS_VERSION', '4.0.1', 'データベースのバージョン');
