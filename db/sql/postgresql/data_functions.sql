-- Functions of the data database on a PostgreSQL server, created after its tables and before the
-- views: the SQLite functions that the shared views call, with SQLite's results, and the functions
-- that SQLite gets from the program at run time.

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

-- The risk index of an operation against a benchmark kind's base rows ("99"), as the statistics
-- store it: "-1", "0", … or "-" where it cannot be determined. The server's counterpart of the
-- function that the program registers with SQLite for a run, which knows the run's kind; here the
-- kind is the first argument. Points: the wound class and the ASA class (their lists' POINT), one
-- more for an operation longer than the procedure's T-time; where the endoscope matters for the
-- procedure (and, with an endoscope index, only where the points are 0), an endoscopic operation
-- has one point less and a missing endoscope code leaves the index undetermined. The arguments are
-- named with the function's name, since a bare name would mean a column of the same name first.
CREATE OR REPLACE FUNCTION kovra_risk_index(kind integer, procedure text, minutes integer, wound text,
                                            asa_class text, endoscope text)
    RETURNS text
    LANGUAGE sql STABLE
    RETURN COALESCE(
        (SELECT CAST(CASE
                         WHEN B.ENDOSCOPE_FLG = 0 THEN S.POINTS
                         WHEN S.POINTS <> 0 AND COALESCE(B.ENDOSCOPE_INDEX, '') <> '' THEN S.POINTS
                         WHEN COALESCE(kovra_risk_index.endoscope, '') = '' THEN NULL
                         WHEN kovra_risk_index.endoscope = '1' THEN S.POINTS - 1
                         ELSE S.POINTS
                     END AS text)
         FROM M_INDEX B
         JOIN M_CODE W ON W.KBN_CD = 8 AND W.CODE = kovra_risk_index.wound AND W.POINT IS NOT NULL
         JOIN M_CODE A ON A.KBN_CD = 1 AND A.CODE = kovra_risk_index.asa_class AND A.POINT IS NOT NULL
         CROSS JOIN LATERAL (SELECT W.POINT + A.POINT
                                    + CASE WHEN kovra_risk_index.minutes > B.OPE_TIME THEN 1 ELSE 0 END
                                    AS POINTS) S
         WHERE B.INDEX_KIND = kovra_risk_index.kind AND B.OPE_CD = kovra_risk_index.procedure
           AND B.INDEX_DETAIL = '99' AND kovra_risk_index.procedure <> ''
           AND kovra_risk_index.minutes IS NOT NULL AND kovra_risk_index.wound <> ''
           AND kovra_risk_index.asa_class <> ''),
        '-');
