-- Stored queries of the data database. Each screen reads the columns it names; joins are ours.

-- Risk-index points of the ASA and wound classes.
CREATE VIEW Q_M_ASA AS
    SELECT CODE, CODE_NAME, POINT, REPORT_CD, ORDER_NO FROM M_CODE WHERE KBN_CD = 1;

CREATE VIEW Q_M_WOUND AS
    SELECT CODE, CODE_NAME, CODE_DEF, POINT, REPORT_CD, ORDER_NO FROM M_CODE WHERE KBN_CD = 8;

-- Master lists: the maintenance screens show every column as it comes, headed by its name.
-- The "system" row only carries the administrator's permissions and is not staff to maintain.
-- No password column, ever.
CREATE VIEW Q_M_USER AS
    SELECT USER_ID AS "職員CD",
           COALESCE(USER_NAME, '') AS "職員名",
           COALESCE(USER_KANA, '') AS "職員名カナ",
           COALESCE(JOB, '') AS "職種",
           COALESCE(AFFILIATION, '') AS "所属",
           CASE WHEN AUTHORITY_INPUT THEN '×' ELSE '○' END AS "入力権限",
           CASE WHEN AUTHORITY_STATICTICS THEN '×' ELSE '○' END AS "統計権限",
           CASE WHEN AUTHORITY_EXPORT THEN '×' ELSE '○' END AS "報告データ出力権限",
           CASE WHEN AUTHORITY_MASTER THEN '×' ELSE '○' END AS "マスタ保守権限",
           CASE WHEN ENROLLMENT THEN '●' ELSE '' END AS "在籍"
    FROM M_USER
    WHERE USER_ID <> 'system';

CREATE VIEW Q_M_SEX AS
    SELECT CODE, CODE_NAME, ORDER_NO FROM M_CODE WHERE KBN_CD = 7;

CREATE VIEW Q_M_PREF AS
    SELECT P.PREF_CD AS "患者ID",
           COALESCE(P.PREF_NAME, '') AS "患者名",
           COALESCE(P.PREF_KANA, '') AS "患者カナ",
           COALESCE(replace(substr(P.BIRTH_YMD, 1, 10), '-', '/'), '') AS "生年月日",
           COALESCE(S.CODE_NAME, '') AS "性別"
    FROM M_PREF P
    LEFT JOIN M_CODE S ON S.KBN_CD = 7 AND S.CODE = P.SEX_CD
    ORDER BY P.PREF_CD;

CREATE VIEW Q_M_WARD AS
    SELECT WARD_CD AS "病棟CD",
           COALESCE(WARD_NAME, '') AS "病棟名",
           WARD_ORDER AS "表示順",
           CASE WHEN WARD_FLG THEN '対象' ELSE '対象外' END AS "手術入力対象"
    FROM M_WARD;

-- The search list: one row per surgery record. Dates as "yyyy/mm/dd" text, a missing one as ''.
-- WARD_CD, PREF_CD, OPE_NO, OPE_DATE_KEY and DISCHARGE_DATE_KEY (the stored dates, a missing one
-- null) are the record's own columns, so that the search order and conditions run along
-- IX_T_OPE_SEARCH and IX_T_OPE_SEARCH_IN_HOSPITAL. The days since the operation follow the
-- program's clock, so the search computes them from OPE_DATE itself.
CREATE VIEW Q_T_OPE AS
    SELECT T.OPE_NO AS OPE_NO,
           COALESCE(T.OPE_ID, '') AS OPE_ID,
           T.WARD_CD AS WARD_CD,
           COALESCE(W.WARD_NAME, '') AS WARD_NAME,
           T.PREF_CD AS PREF_CD,
           COALESCE(P.PREF_NAME, '') AS PREF_NAME,
           COALESCE(P.PREF_KANA, '') AS PREF_KANA,
           COALESCE(replace(substr(T.OPE_DATE, 1, 10), '-', '/'), '') AS OPE_DATE,
           COALESCE(replace(substr(T.HOSPITALIZATION_DATE, 1, 10), '-', '/'), '') AS HOSPITALIZATION_DATE,
           COALESCE(replace(substr(T.DISCHARGE_DATE, 1, 10), '-', '/'), '') AS DISCHARGE_DATE,
           COALESCE(U.USER_NAME, '') AS USER_NAME,
           COALESCE(T.OPE_CD, '') AS OPE_CD,
           T.OPE_DATE AS OPE_DATE_KEY,
           T.DISCHARGE_DATE AS DISCHARGE_DATE_KEY
    FROM T_OPE T
    LEFT JOIN M_WARD W ON W.WARD_CD = T.WARD_CD
    LEFT JOIN M_PREF P ON P.PREF_CD = T.PREF_CD
    LEFT JOIN M_USER U ON U.USER_ID = T.OPE_DOCTOR;

-- The operations as the statistics count them: one row per operation and benchmark kind, under the
-- operation's own procedure with the summary procedure that the kind's base row names (SUM_OPE_CD);
-- and a second time under that summary procedure's code (then without SUM_OPE_CD), so that a summary
-- procedure's line shows its member operations together. The statistics leave the lines of summary
-- procedures out of subtotals and totals, so every operation enters them once.
CREATE VIEW Q_T_OPE_ANALYZE AS
    SELECT K.INDEX_KIND AS INDEX_KIND,
           T.OPE_NO AS OPE_NO,
           T.OPE_DATE AS OPE_DATE,
           T.OPE_CD AS OPE_CD,
           T.OPE_DOCTOR AS OPE_DOCTOR,
           COALESCE(U.USER_NAME, '') AS USER_NAME,
           COALESCE(W.WARD_NAME, '') AS WARD_NAME,
           T.OPE_TIME AS OPE_TIME,
           T.ENDOSCOPE AS ENDOSCOPE,
           T.COLOSTOMY AS COLOSTOMY,
           T.WOUND_CONTAMINATION AS WOUND_CONTAMINATION,
           T.ASA AS ASA,
           T.SSI_DATE AS SSI_DATE,
           NULLIF(B.SUM_OPE_CD, '') AS SUM_OPE_CD
    FROM T_OPE T
    CROSS JOIN (SELECT 0 AS INDEX_KIND UNION ALL SELECT 1 UNION ALL SELECT 2) K
    LEFT JOIN M_INDEX B ON B.INDEX_KIND = K.INDEX_KIND AND B.OPE_CD = T.OPE_CD AND B.INDEX_DETAIL = '99'
    LEFT JOIN M_USER U ON U.USER_ID = T.OPE_DOCTOR
    LEFT JOIN M_WARD W ON W.WARD_CD = T.WARD_CD
    UNION ALL
    SELECT K.INDEX_KIND, T.OPE_NO, T.OPE_DATE, B.SUM_OPE_CD, T.OPE_DOCTOR, COALESCE(U.USER_NAME, ''),
           COALESCE(W.WARD_NAME, ''), T.OPE_TIME, T.ENDOSCOPE, T.COLOSTOMY, T.WOUND_CONTAMINATION, T.ASA,
           T.SSI_DATE, NULL
    FROM T_OPE T
    CROSS JOIN (SELECT 0 AS INDEX_KIND UNION ALL SELECT 1 UNION ALL SELECT 2) K
    JOIN M_INDEX B ON B.INDEX_KIND = K.INDEX_KIND AND B.OPE_CD = T.OPE_CD AND B.INDEX_DETAIL = '99'
                  AND B.SUM_OPE_CD <> ''
    LEFT JOIN M_USER U ON U.USER_ID = T.OPE_DOCTOR
    LEFT JOIN M_WARD W ON W.WARD_CD = T.WARD_CD;
