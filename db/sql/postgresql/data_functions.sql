-- Functions of the data database on a PostgreSQL server, created after its tables and before the
-- views: the SQLite functions that the shared views call, with SQLite's results. (The risk index,
-- which SQLite gets from the program at run time, the statistics write out in their statement.)

-- SQLite keeps dates as ISO text, and the views cut and compare that text: the same cuts of the
-- server's date. Our statements start at a positive position.
CREATE OR REPLACE FUNCTION substr(value date, start integer, count integer) RETURNS text
    LANGUAGE sql STABLE STRICT
    RETURN substr(to_char(value, 'YYYY-MM-DD'), start, count);

-- SQLite's date(time, modifier, …) for what the views ask of it: 'now' (UTC) or an ISO date or
-- date-time, shifted to the session's local time by 'localtime' and by whole days by '±N days'.
-- Null, as in SQLite, for a modifier it does not know. A date rather than its text, so that it
-- compares with date columns along their indexes; it compares as the text would. With no modifier,
-- date('now') stays PostgreSQL's own cast (the session's local date, where SQLite gives UTC's).
CREATE OR REPLACE FUNCTION date(moment text, VARIADIC modifiers text[]) RETURNS date
    LANGUAGE sql STABLE STRICT
    RETURN (SELECT CAST(CASE WHEN 'localtime' = ANY (modifiers) THEN (utc AT TIME ZONE 'UTC')::timestamp
                             ELSE utc
                        END + make_interval(days => days) AS date)
            FROM (SELECT CASE WHEN moment = 'now' THEN now() AT TIME ZONE 'UTC' ELSE moment::timestamp END AS utc,
                         COALESCE(sum(substring(m FROM '[-+]?\d+')::integer) FILTER (WHERE m <> 'localtime'), 0)::integer
                             AS days,
                         bool_and(m = 'localtime' OR m ~ '^\s*[-+]?\d+\s+days?\s*$') AS known
                  FROM unnest(modifiers) AS m) AS parts
            WHERE known);

-- SQLite's julianday of a date: days since noon of 24 November 4714 BC, a date counting from midnight.
CREATE OR REPLACE FUNCTION julianday(value date) RETURNS double precision
    LANGUAGE sql IMMUTABLE STRICT
    RETURN (value - DATE '2000-01-01') + 2451544.5;
