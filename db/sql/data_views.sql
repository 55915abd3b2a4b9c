-- Stored queries of the data database. Each screen reads the columns it names; joins are ours.
-- The same script serves the SQLite file and a PostgreSQL server (with the functions of its own
-- script), with the same results: flags are compared with 0, and an ORDER BY says where missing
-- values go (first, as SQLite puts them) wherever there can be any.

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
           CASE WHEN AUTHORITY_INPUT <> 0 THEN '×' ELSE '○' END AS "入力権限",
           CASE WHEN AUTHORITY_STATICTICS <> 0 THEN '×' ELSE '○' END AS "統計権限",
           CASE WHEN AUTHORITY_EXPORT <> 0 THEN '×' ELSE '○' END AS "報告データ出力権限",
           CASE WHEN AUTHORITY_MASTER <> 0 THEN '×' ELSE '○' END AS "マスタ保守権限",
           CASE WHEN ENROLLMENT <> 0 THEN '●' ELSE '' END AS "在籍"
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
           CASE WHEN WARD_FLG <> 0 THEN '対象' ELSE '対象外' END AS "手術入力対象"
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

-- Cause lists of an infection, by the kind of cause.
CREATE VIEW Q_M_SUBCUTANEOUS AS
    SELECT CODE, CODE_NAME, ORDER_NO FROM M_CODE WHERE KBN_CD = 10;

CREATE VIEW Q_M_SUTURE AS
    SELECT CODE, CODE_NAME, ORDER_NO FROM M_CODE WHERE KBN_CD = 11;

CREATE VIEW Q_M_RESIDUAL AS
    SELECT CODE, CODE_NAME, ORDER_NO FROM M_CODE WHERE KBN_CD = 2;

-- The error list of the report checks, headed by its column names. Wound class, ASA and emergency
-- show their names, or the stored code where it is not in its list, so that a wrong code can be seen;
-- robot assistance shows its name only.
CREATE VIEW Q_T_OPE_REP AS
    SELECT '' AS "ｴﾗｰ",
           T.OPE_NO AS "登録番号",
           COALESCE(T.PREF_CD, '') AS "患者ｺｰﾄﾞ",
           COALESCE(replace(substr(T.OPE_DATE, 1, 10), '-', '/'), '') AS "手術",
           COALESCE(T.OPE_CD, '') AS "術式ｺｰﾄﾞ",
           T.OPE_TIME AS "手術時間計",
           COALESCE(W.CODE_NAME, T.WOUND_CONTAMINATION, '') AS "創分類",
           COALESCE(A.CODE_NAME, T.ASA, '') AS "ASA",
           COALESCE(E.CODE_NAME, T.EMERGENCY, '') AS "緊急手術",
           COALESCE(R.CODE_NAME, '') AS "ロボット支援"
    FROM T_OPE T
    LEFT JOIN M_CODE W ON W.KBN_CD = 8 AND W.CODE = T.WOUND_CONTAMINATION
    LEFT JOIN M_CODE A ON A.KBN_CD = 1 AND A.CODE = T.ASA
    LEFT JOIN M_CODE E ON E.KBN_CD = 3 AND E.CODE = T.EMERGENCY
    LEFT JOIN M_CODE R ON R.KBN_CD = 17 AND R.CODE = T.ROBOT;

-- The check row of a record: the stored columns the report checks read (dates as stored), then the
-- values looked up for them. A looked-up value is null when its code has no row in its list or
-- master, and never null otherwise (a row without a name gives ''), so that null means "absent".
CREATE VIEW Q_T_OPE_REP_MEI AS
    SELECT T.OPE_NO, T.PREF_CD, T.OPE_DATE, T.OPE_CD, T.HOSPITALIZATION_DATE, T.DISCHARGE_DATE, T.WARD_CD,
           T.OPE_DOCTOR, T.OPE_TIME, T.WOUND_CONTAMINATION, T.ASA, T.EMERGENCY, T.ENDOSCOPE, T.BURIED,
           T.COLOSTOMY, T.SSI_DATE, T.DEPTH, T.SPECIMEN, T.VIRUS_1, T.VIRUS_2, T.VIRUS_3, T.VIRUS_4, T.CAUSE,
           T.CAUSE_SUBCUTANEOUS_ABSCESS, T.CAUSE_ANASTOMOTIC_LEAKAGE, T.CAUSE_RESIDUAL_ABSCESS,
           T.UNIQUE_111, T.UNIQUE_112, T.UNIQUE_113, T.UNIQUE_131, T.UNIQUE_132, T.UNIQUE_133,
           T.UNIQUE_211, T.UNIQUE_212, T.UNIQUE_213, T.UNIQUE_231, T.UNIQUE_232, T.UNIQUE_233,
           CASE WHEN W.WARD_CD IS NULL THEN NULL ELSE COALESCE(W.WARD_NAME, '') END AS WARD_NAME,
           CASE WHEN O.OPE_CD IS NULL THEN NULL ELSE COALESCE(O.OPE_NAME, '') END AS OPE_NAME,
           O.COLOSTOMY_FLG AS COLOSTOMY_FLG,
           CASE WHEN U.USER_ID IS NULL THEN NULL ELSE COALESCE(U.USER_NAME, '') END AS USER_NAME,
           CASE WHEN CW.CODE IS NULL THEN NULL ELSE COALESCE(CW.CODE_NAME, '') END AS WOUND_NAME,
           CASE WHEN CA.CODE IS NULL THEN NULL ELSE COALESCE(CA.CODE_NAME, '') END AS ASA_NAME,
           CASE WHEN CE.CODE IS NULL THEN NULL ELSE COALESCE(CE.CODE_NAME, '') END AS EMERGENCY_NAME,
           CASE WHEN CN.CODE IS NULL THEN NULL ELSE COALESCE(CN.CODE_NAME, '') END AS ENDOSCOPE_NAME,
           CASE WHEN CB.CODE IS NULL THEN NULL ELSE COALESCE(CB.CODE_NAME, '') END AS BURIED_NAME,
           CASE WHEN CC.CODE IS NULL THEN NULL ELSE COALESCE(CC.CODE_NAME, '') END AS COLOSTOMY_NAME,
           CASE WHEN CD.CODE IS NULL THEN NULL ELSE COALESCE(CD.CODE_NAME, '') END AS DEPTH_NAME,
           CASE WHEN CS.CODE IS NULL THEN NULL ELSE COALESCE(CS.CODE_NAME, '') END AS SPECIMEN_NAME,
           CASE WHEN P.PREF_CD IS NULL THEN NULL ELSE COALESCE(P.PREF_NAME, '') END AS PREF_NAME,
           P.BIRTH_YMD AS BIRTH_YMD,
           P.SEX_CD AS SEX_CD,
           CASE WHEN CR.CODE IS NULL THEN NULL ELSE COALESCE(CR.CODE_NAME, '') END AS ROBOT_NAME
    FROM T_OPE T
    LEFT JOIN M_WARD W ON W.WARD_CD = T.WARD_CD
    LEFT JOIN M_OPE O ON O.OPE_CD = T.OPE_CD
    LEFT JOIN M_USER U ON U.USER_ID = T.OPE_DOCTOR
    LEFT JOIN M_CODE CW ON CW.KBN_CD = 8 AND CW.CODE = T.WOUND_CONTAMINATION
    LEFT JOIN M_CODE CA ON CA.KBN_CD = 1 AND CA.CODE = T.ASA
    LEFT JOIN M_CODE CE ON CE.KBN_CD = 3 AND CE.CODE = T.EMERGENCY
    LEFT JOIN M_CODE CN ON CN.KBN_CD = 9 AND CN.CODE = T.ENDOSCOPE
    LEFT JOIN M_CODE CB ON CB.KBN_CD = 12 AND CB.CODE = T.BURIED
    LEFT JOIN M_CODE CC ON CC.KBN_CD = 6 AND CC.CODE = T.COLOSTOMY
    LEFT JOIN M_CODE CD ON CD.KBN_CD = 5 AND CD.CODE = T.DEPTH
    LEFT JOIN M_CODE CS ON CS.KBN_CD = 4 AND CS.CODE = T.SPECIMEN
    LEFT JOIN M_PREF P ON P.PREF_CD = T.PREF_CD
    LEFT JOIN M_CODE CR ON CR.KBN_CD = 17 AND CR.CODE = T.ROBOT AND T.ROBOT <> '';

-- One line of a report file per operation whose patient is in M_PREF, every value as text:
-- OPE_DATE and SSI_DATE as YYYYMMDD; AGE in full years at the operation date; a code whose list gives
-- it a report code (REPORT_CD) as that code, otherwise as stored. OPE_NO and OPE_DATE_KEY (the stored
-- date) follow the reported columns: the writer selects the period along the stored date, orders the
-- lines by operation date and record number, and names the record of a value it cannot write.
CREATE VIEW Q_T_OPE_REPORT_LINE AS
    SELECT replace(substr(T.OPE_DATE, 1, 10), '-', '') AS OPE_DATE,
           T.PREF_CD AS PREF_CD,
           CAST(CAST(substr(T.OPE_DATE, 1, 4) AS INTEGER) - CAST(substr(P.BIRTH_YMD, 1, 4) AS INTEGER)
                - CASE WHEN substr(T.OPE_DATE, 6, 5) < substr(P.BIRTH_YMD, 6, 5) THEN 1 ELSE 0 END AS TEXT) AS AGE,
           COALESCE(NULLIF(CX.REPORT_CD, ''), P.SEX_CD) AS SEX_CD,
           T.OPE_CD AS OPE_CD,
           CAST(T.OPE_TIME AS TEXT) AS OPE_TIME,
           COALESCE(NULLIF(CW.REPORT_CD, ''), T.WOUND_CONTAMINATION) AS WOUND_CONTAMINATION,
           COALESCE(NULLIF(CA.REPORT_CD, ''), T.ASA) AS ASA,
           COALESCE(NULLIF(CE.REPORT_CD, ''), T.EMERGENCY) AS EMERGENCY,
           COALESCE(NULLIF(CB.REPORT_CD, ''), T.BURIED) AS BURIED,
           COALESCE(NULLIF(CN.REPORT_CD, ''), T.ENDOSCOPE) AS ENDOSCOPE,
           COALESCE(NULLIF(CR.REPORT_CD, ''), T.ROBOT) AS ROBOT,
           COALESCE(NULLIF(CC.REPORT_CD, ''), T.COLOSTOMY) AS COLOSTOMY,
           CAST(T.SSI AS TEXT) AS SSI,
           replace(substr(T.SSI_DATE, 1, 10), '-', '') AS SSI_DATE,
           COALESCE(NULLIF(CD.REPORT_CD, ''), T.DEPTH) AS DEPTH,
           COALESCE(NULLIF(CS.REPORT_CD, ''), T.SPECIMEN) AS SPECIMEN,
           T.VIRUS_1 AS VIRUS_1,
           T.VIRUS_2 AS VIRUS_2,
           T.VIRUS_3 AS VIRUS_3,
           T.VIRUS_4 AS VIRUS_4,
           COALESCE(NULLIF(CU.REPORT_CD, ''), T.CAUSE_SUBCUTANEOUS_ABSCESS) AS CAUSE_SUBCUTANEOUS_ABSCESS,
           COALESCE(NULLIF(CL.REPORT_CD, ''), T.CAUSE_ANASTOMOTIC_LEAKAGE) AS CAUSE_ANASTOMOTIC_LEAKAGE,
           COALESCE(NULLIF(CZ.REPORT_CD, ''), T.CAUSE_RESIDUAL_ABSCESS) AS CAUSE_RESIDUAL_ABSCESS,
           T.OPE_NO AS OPE_NO,
           T.OPE_DATE AS OPE_DATE_KEY
    FROM T_OPE T
    JOIN M_PREF P ON P.PREF_CD = T.PREF_CD
    LEFT JOIN M_CODE CX ON CX.KBN_CD = 7 AND CX.CODE = P.SEX_CD
    LEFT JOIN M_CODE CW ON CW.KBN_CD = 8 AND CW.CODE = T.WOUND_CONTAMINATION
    LEFT JOIN M_CODE CA ON CA.KBN_CD = 1 AND CA.CODE = T.ASA
    LEFT JOIN M_CODE CE ON CE.KBN_CD = 3 AND CE.CODE = T.EMERGENCY
    LEFT JOIN M_CODE CB ON CB.KBN_CD = 12 AND CB.CODE = T.BURIED
    LEFT JOIN M_CODE CN ON CN.KBN_CD = 9 AND CN.CODE = T.ENDOSCOPE
    LEFT JOIN M_CODE CR ON CR.KBN_CD = 17 AND CR.CODE = T.ROBOT
    LEFT JOIN M_CODE CC ON CC.KBN_CD = 6 AND CC.CODE = T.COLOSTOMY
    LEFT JOIN M_CODE CD ON CD.KBN_CD = 5 AND CD.CODE = T.DEPTH
    LEFT JOIN M_CODE CS ON CS.KBN_CD = 4 AND CS.CODE = T.SPECIMEN
    LEFT JOIN M_CODE CU ON CU.KBN_CD = 10 AND CU.CODE = T.CAUSE_SUBCUTANEOUS_ABSCESS
    LEFT JOIN M_CODE CL ON CL.KBN_CD = 11 AND CL.CODE = T.CAUSE_ANASTOMOTIC_LEAKAGE
    LEFT JOIN M_CODE CZ ON CZ.KBN_CD = 2 AND CZ.CODE = T.CAUSE_RESIDUAL_ABSCESS;

-- The report files of the two surveillance services: the lines above behind the hospital's
-- facility ID for the service.
CREATE VIEW Q_M_JANIS_TXT AS
    SELECT (SELECT SYS_VALUES FROM M_SYSTEM WHERE SYS_KBN = 1 AND SYS_KEY = 'JANIS_CD') AS SYS_VALUES, L.*
    FROM Q_T_OPE_REPORT_LINE L;

CREATE VIEW Q_M_ORVEN_TXT AS
    SELECT (SELECT SYS_VALUES FROM M_SYSTEM WHERE SYS_KBN = 1 AND SYS_KEY = 'ORVEN_CD') AS SYS_VALUES, L.*
    FROM Q_T_OPE_REPORT_LINE L;

-- The list outputs of the search screen. Each view has one row per surgery record (the worksheets:
-- per record they list) and is read for the records of a search, joined on OPE_NO. Dates are
-- "yyyy/mm/dd" text, a missing one null, so that the output leaves its cell alone. A code shows the
-- name of its list entry, or the stored code where the list has no such entry any more.

-- "一覧出力": every column of a record, one sheet column each in this order. The eighteen free items
-- take columns 43 to 60 (lists 111..113, checks 121..123, texts 131..133, then the infection's 211..233
-- alike): the output captions or removes them by position.
CREATE VIEW Q_T_OPE_FULL AS
    SELECT T.OPE_NO AS OPE_NO,
           T.OPE_ID AS OPE_ID,
           T.PREF_CD AS PREF_CD,
           P.PREF_NAME AS PREF_NAME,
           P.PREF_KANA AS PREF_KANA,
           replace(substr(P.BIRTH_YMD, 1, 10), '-', '/') AS BIRTH_YMD,
           CAST(substr(T.OPE_DATE, 1, 4) AS INTEGER) - CAST(substr(P.BIRTH_YMD, 1, 4) AS INTEGER)
               - CASE WHEN substr(T.OPE_DATE, 6, 5) < substr(P.BIRTH_YMD, 6, 5) THEN 1 ELSE 0 END AS AGE,
           COALESCE(CX.CODE_NAME, P.SEX_CD) AS SEX_NAME,
           T.WARD_CD AS WARD_CD,
           W.WARD_NAME AS WARD_NAME,
           replace(substr(T.HOSPITALIZATION_DATE, 1, 10), '-', '/') AS HOSPITALIZATION_DATE,
           replace(substr(T.OPE_DATE, 1, 10), '-', '/') AS OPE_DATE,
           replace(substr(T.DISCHARGE_DATE, 1, 10), '-', '/') AS DISCHARGE_DATE,
           T.OPE_CD AS OPE_CD,
           O.OPE_NAME AS OPE_NAME,
           T.OPE_DOCTOR AS OPE_DOCTOR,
           U.USER_NAME AS USER_NAME,
           T.OPE_H AS OPE_H,
           T.OPE_M AS OPE_M,
           T.OPE_TIME AS OPE_TIME,
           COALESCE(CW.CODE_NAME, T.WOUND_CONTAMINATION) AS WOUND_NAME,
           COALESCE(CA.CODE_NAME, T.ASA) AS ASA_NAME,
           COALESCE(CE.CODE_NAME, T.EMERGENCY) AS EMERGENCY_NAME,
           COALESCE(CN.CODE_NAME, T.ENDOSCOPE) AS ENDOSCOPE_NAME,
           COALESCE(CR.CODE_NAME, T.ROBOT) AS ROBOT_NAME,
           COALESCE(CB.CODE_NAME, T.BURIED) AS BURIED_NAME,
           COALESCE(CC.CODE_NAME, T.COLOSTOMY) AS COLOSTOMY_NAME,
           CASE WHEN T.SSI = 1 THEN 'あり' ELSE 'なし' END AS SSI,
           replace(substr(T.SSI_DATE, 1, 10), '-', '/') AS SSI_DATE,
           COALESCE(CD.CODE_NAME, T.DEPTH) AS DEPTH_NAME,
           COALESCE(CS.CODE_NAME, T.SPECIMEN) AS SPECIMEN_NAME,
           COALESCE(V1.VIRUS_NAME, T.VIRUS_1) AS VIRUS_1_NAME,
           COALESCE(V2.VIRUS_NAME, T.VIRUS_2) AS VIRUS_2_NAME,
           COALESCE(V3.VIRUS_NAME, T.VIRUS_3) AS VIRUS_3_NAME,
           COALESCE(V4.VIRUS_NAME, T.VIRUS_4) AS VIRUS_4_NAME,
           COALESCE(CU.CODE_NAME, T.CAUSE_SUBCUTANEOUS_ABSCESS) AS SUBCUTANEOUS_ABSCESS_NAME,
           COALESCE(CL.CODE_NAME, T.CAUSE_ANASTOMOTIC_LEAKAGE) AS ANASTOMOTIC_LEAKAGE_NAME,
           COALESCE(CZ.CODE_NAME, T.CAUSE_RESIDUAL_ABSCESS) AS RESIDUAL_ABSCESS_NAME,
           T.CAUSE AS CAUSE,
           T.JANIS_ID AS JANIS_ID,
           T.ORVEN_ID AS ORVEN_ID,
           replace(substr(T.INPUT_DATE, 1, 19), '-', '/') AS INPUT_DATE,
           COALESCE(L111.CODE_NAME, T.UNIQUE_111) AS UNIQUE_111,
           COALESCE(L112.CODE_NAME, T.UNIQUE_112) AS UNIQUE_112,
           COALESCE(L113.CODE_NAME, T.UNIQUE_113) AS UNIQUE_113,
           CASE WHEN T.UNIQUE_121 = 'True' THEN 'チェックあり' ELSE 'チェックなし' END AS UNIQUE_121,
           CASE WHEN T.UNIQUE_122 = 'True' THEN 'チェックあり' ELSE 'チェックなし' END AS UNIQUE_122,
           CASE WHEN T.UNIQUE_123 = 'True' THEN 'チェックあり' ELSE 'チェックなし' END AS UNIQUE_123,
           T.UNIQUE_131 AS UNIQUE_131,
           T.UNIQUE_132 AS UNIQUE_132,
           T.UNIQUE_133 AS UNIQUE_133,
           COALESCE(L211.CODE_NAME, T.UNIQUE_211) AS UNIQUE_211,
           COALESCE(L212.CODE_NAME, T.UNIQUE_212) AS UNIQUE_212,
           COALESCE(L213.CODE_NAME, T.UNIQUE_213) AS UNIQUE_213,
           CASE WHEN T.UNIQUE_221 = 'True' THEN 'チェックあり' ELSE 'チェックなし' END AS UNIQUE_221,
           CASE WHEN T.UNIQUE_222 = 'True' THEN 'チェックあり' ELSE 'チェックなし' END AS UNIQUE_222,
           CASE WHEN T.UNIQUE_223 = 'True' THEN 'チェックあり' ELSE 'チェックなし' END AS UNIQUE_223,
           T.UNIQUE_231 AS UNIQUE_231,
           T.UNIQUE_232 AS UNIQUE_232,
           T.UNIQUE_233 AS UNIQUE_233,
           replace(substr(T.IMPORT_TIME, 1, 19), '-', '/') AS IMPORT_TIME,
           T.IMPORT_NO AS IMPORT_NO
    FROM T_OPE T
    LEFT JOIN M_PREF P ON P.PREF_CD = T.PREF_CD
    LEFT JOIN M_CODE CX ON CX.KBN_CD = 7 AND CX.CODE = P.SEX_CD
    LEFT JOIN M_WARD W ON W.WARD_CD = T.WARD_CD
    LEFT JOIN M_OPE O ON O.OPE_CD = T.OPE_CD
    LEFT JOIN M_USER U ON U.USER_ID = T.OPE_DOCTOR
    LEFT JOIN M_CODE CW ON CW.KBN_CD = 8 AND CW.CODE = T.WOUND_CONTAMINATION
    LEFT JOIN M_CODE CA ON CA.KBN_CD = 1 AND CA.CODE = T.ASA
    LEFT JOIN M_CODE CE ON CE.KBN_CD = 3 AND CE.CODE = T.EMERGENCY
    LEFT JOIN M_CODE CN ON CN.KBN_CD = 9 AND CN.CODE = T.ENDOSCOPE
    LEFT JOIN M_CODE CR ON CR.KBN_CD = 17 AND CR.CODE = T.ROBOT
    LEFT JOIN M_CODE CB ON CB.KBN_CD = 12 AND CB.CODE = T.BURIED
    LEFT JOIN M_CODE CC ON CC.KBN_CD = 6 AND CC.CODE = T.COLOSTOMY
    LEFT JOIN M_CODE CD ON CD.KBN_CD = 5 AND CD.CODE = T.DEPTH
    LEFT JOIN M_CODE CS ON CS.KBN_CD = 4 AND CS.CODE = T.SPECIMEN
    LEFT JOIN M_VIRUS V1 ON V1.VIRUS_CODE = T.VIRUS_1
    LEFT JOIN M_VIRUS V2 ON V2.VIRUS_CODE = T.VIRUS_2
    LEFT JOIN M_VIRUS V3 ON V3.VIRUS_CODE = T.VIRUS_3
    LEFT JOIN M_VIRUS V4 ON V4.VIRUS_CODE = T.VIRUS_4
    LEFT JOIN M_CODE CU ON CU.KBN_CD = 10 AND CU.CODE = T.CAUSE_SUBCUTANEOUS_ABSCESS
    LEFT JOIN M_CODE CL ON CL.KBN_CD = 11 AND CL.CODE = T.CAUSE_ANASTOMOTIC_LEAKAGE
    LEFT JOIN M_CODE CZ ON CZ.KBN_CD = 2 AND CZ.CODE = T.CAUSE_RESIDUAL_ABSCESS
    LEFT JOIN M_CODE L111 ON L111.KBN_CD = 111 AND L111.CODE = T.UNIQUE_111
    LEFT JOIN M_CODE L112 ON L112.KBN_CD = 112 AND L112.CODE = T.UNIQUE_112
    LEFT JOIN M_CODE L113 ON L113.KBN_CD = 113 AND L113.CODE = T.UNIQUE_113
    LEFT JOIN M_CODE L211 ON L211.KBN_CD = 211 AND L211.CODE = T.UNIQUE_211
    LEFT JOIN M_CODE L212 ON L212.KBN_CD = 212 AND L212.CODE = T.UNIQUE_212
    LEFT JOIN M_CODE L213 ON L213.KBN_CD = 213 AND L213.CODE = T.UNIQUE_213;

-- "患者ﾃﾞｰﾀ出力": the single-record form, one view per block, read by position. The values are those
-- the form shows: names for codes (empty for a code no longer in its list), wound class and ASA by
-- their report codes, age as "NN歳", the operation time as whole hours and the minutes left.
CREATE VIEW Q_T_OPE_PREF AS
    SELECT T.OPE_NO AS OPE_NO,
           T.JANIS_ID AS JANIS_ID,
           T.ORVEN_ID AS ORVEN_ID,
           T.OPE_ID AS OPE_ID,
           T.PREF_CD AS PREF_CD,
           P.PREF_NAME AS PREF_NAME,
           replace(substr(P.BIRTH_YMD, 1, 10), '-', '/') AS BIRTH_YMD,
           (CAST(substr(T.OPE_DATE, 1, 4) AS INTEGER) - CAST(substr(P.BIRTH_YMD, 1, 4) AS INTEGER)
               - CASE WHEN substr(T.OPE_DATE, 6, 5) < substr(P.BIRTH_YMD, 6, 5) THEN 1 ELSE 0 END) || '歳' AS AGE,
           COALESCE(CX.CODE_NAME, '') AS SEX_NAME,
           COALESCE(W.WARD_NAME, '') AS WARD_NAME
    FROM T_OPE T
    LEFT JOIN M_PREF P ON P.PREF_CD = T.PREF_CD
    LEFT JOIN M_CODE CX ON CX.KBN_CD = 7 AND CX.CODE = P.SEX_CD
    LEFT JOIN M_WARD W ON W.WARD_CD = T.WARD_CD;

CREATE VIEW Q_T_OPE_OPE AS
    SELECT T.OPE_NO AS OPE_NO,
           replace(substr(T.OPE_DATE, 1, 10), '-', '/') AS OPE_DATE,
           COALESCE(replace(substr(T.HOSPITALIZATION_DATE, 1, 10), '-', '/'), '') AS HOSPITALIZATION_DATE,
           COALESCE(replace(substr(T.DISCHARGE_DATE, 1, 10), '-', '/'), '') AS DISCHARGE_DATE,
           COALESCE(U.USER_NAME, '') AS USER_NAME,
           T.OPE_CD AS OPE_CD,
           COALESCE(O.OPE_NAME, '') AS OPE_NAME,
           COALESCE(O.OPE_DEF, '') AS OPE_DEF,
           COALESCE(NULLIF(CW.REPORT_CD, ''), T.WOUND_CONTAMINATION) AS WOUND_SHOWN,
           COALESCE(CW.CODE_DEF, '') AS WOUND_DEF,
           COALESCE(NULLIF(CA.REPORT_CD, ''), T.ASA) AS ASA_SHOWN,
           COALESCE(CA.CODE_NAME, '') AS ASA_NAME,
           COALESCE(CAST(T.OPE_TIME / 60 AS TEXT), '') AS OPE_HOURS,
           COALESCE(CAST(T.OPE_TIME % 60 AS TEXT), '') AS OPE_MINUTES,
           COALESCE(CE.CODE_NAME, '') AS EMERGENCY_NAME,
           COALESCE(CN.CODE_NAME, '') AS ENDOSCOPE_NAME,
           COALESCE(CB.CODE_NAME, '') AS BURIED_NAME,
           COALESCE(CC.CODE_NAME, '') AS COLOSTOMY_NAME,
           COALESCE(CR.CODE_NAME, '') AS ROBOT_NAME
    FROM T_OPE T
    LEFT JOIN M_USER U ON U.USER_ID = T.OPE_DOCTOR
    LEFT JOIN M_OPE O ON O.OPE_CD = T.OPE_CD
    LEFT JOIN M_CODE CW ON CW.KBN_CD = 8 AND CW.CODE = T.WOUND_CONTAMINATION
    LEFT JOIN M_CODE CA ON CA.KBN_CD = 1 AND CA.CODE = T.ASA
    LEFT JOIN M_CODE CE ON CE.KBN_CD = 3 AND CE.CODE = T.EMERGENCY
    LEFT JOIN M_CODE CN ON CN.KBN_CD = 9 AND CN.CODE = T.ENDOSCOPE
    LEFT JOIN M_CODE CB ON CB.KBN_CD = 12 AND CB.CODE = T.BURIED
    LEFT JOIN M_CODE CC ON CC.KBN_CD = 6 AND CC.CODE = T.COLOSTOMY
    LEFT JOIN M_CODE CR ON CR.KBN_CD = 17 AND CR.CODE = T.ROBOT;

CREATE VIEW Q_T_OPE_OPE_NINI AS
    SELECT T.OPE_NO AS OPE_NO,
           COALESCE(L1.CODE_NAME, '') AS UNIQUE_111,
           COALESCE(L2.CODE_NAME, '') AS UNIQUE_112,
           COALESCE(L3.CODE_NAME, '') AS UNIQUE_113,
           CASE WHEN T.UNIQUE_121 = 'True' THEN 'チェックあり' ELSE 'チェックなし' END AS UNIQUE_121,
           CASE WHEN T.UNIQUE_122 = 'True' THEN 'チェックあり' ELSE 'チェックなし' END AS UNIQUE_122,
           CASE WHEN T.UNIQUE_123 = 'True' THEN 'チェックあり' ELSE 'チェックなし' END AS UNIQUE_123,
           T.UNIQUE_131 AS UNIQUE_131,
           T.UNIQUE_132 AS UNIQUE_132,
           T.UNIQUE_133 AS UNIQUE_133
    FROM T_OPE T
    LEFT JOIN M_CODE L1 ON L1.KBN_CD = 111 AND L1.CODE = T.UNIQUE_111
    LEFT JOIN M_CODE L2 ON L2.KBN_CD = 112 AND L2.CODE = T.UNIQUE_112
    LEFT JOIN M_CODE L3 ON L3.KBN_CD = 113 AND L3.CODE = T.UNIQUE_113;

CREATE VIEW Q_T_OPE_SSI AS
    SELECT T.OPE_NO AS OPE_NO,
           COALESCE(replace(substr(T.SSI_DATE, 1, 10), '-', '/'), '') AS SSI_DATE,
           T.DEPTH AS DEPTH,
           COALESCE(CD.BUNRUI_NAME, '') AS DEPTH_BUNRUI_NAME,
           COALESCE(CD.CODE_NAME, '') AS DEPTH_NAME,
           T.SPECIMEN AS SPECIMEN,
           COALESCE(CS.CODE_NAME, '') AS SPECIMEN_NAME,
           COALESCE(CS.CODE_DEF, '') AS SPECIMEN_DEF,
           COALESCE(V1.VIRUS_NAME, '') AS VIRUS_1_NAME,
           COALESCE(V2.VIRUS_NAME, '') AS VIRUS_2_NAME,
           COALESCE(V3.VIRUS_NAME, '') AS VIRUS_3_NAME,
           COALESCE(V4.VIRUS_NAME, '') AS VIRUS_4_NAME,
           COALESCE(CU.CODE_NAME, '') AS SUBCUTANEOUS_ABSCESS_NAME,
           COALESCE(CL.CODE_NAME, '') AS ANASTOMOTIC_LEAKAGE_NAME,
           COALESCE(CZ.CODE_NAME, '') AS RESIDUAL_ABSCESS_NAME,
           T.CAUSE AS CAUSE
    FROM T_OPE T
    LEFT JOIN M_CODE CD ON CD.KBN_CD = 5 AND CD.CODE = T.DEPTH
    LEFT JOIN M_CODE CS ON CS.KBN_CD = 4 AND CS.CODE = T.SPECIMEN
    LEFT JOIN M_VIRUS V1 ON V1.VIRUS_CODE = T.VIRUS_1
    LEFT JOIN M_VIRUS V2 ON V2.VIRUS_CODE = T.VIRUS_2
    LEFT JOIN M_VIRUS V3 ON V3.VIRUS_CODE = T.VIRUS_3
    LEFT JOIN M_VIRUS V4 ON V4.VIRUS_CODE = T.VIRUS_4
    LEFT JOIN M_CODE CU ON CU.KBN_CD = 10 AND CU.CODE = T.CAUSE_SUBCUTANEOUS_ABSCESS
    LEFT JOIN M_CODE CL ON CL.KBN_CD = 11 AND CL.CODE = T.CAUSE_ANASTOMOTIC_LEAKAGE
    LEFT JOIN M_CODE CZ ON CZ.KBN_CD = 2 AND CZ.CODE = T.CAUSE_RESIDUAL_ABSCESS;

CREATE VIEW Q_T_OPE_SSI_NINI AS
    SELECT T.OPE_NO AS OPE_NO,
           COALESCE(L1.CODE_NAME, '') AS UNIQUE_211,
           COALESCE(L2.CODE_NAME, '') AS UNIQUE_212,
           COALESCE(L3.CODE_NAME, '') AS UNIQUE_213,
           CASE WHEN T.UNIQUE_221 = 'True' THEN 'チェックあり' ELSE 'チェックなし' END AS UNIQUE_221,
           CASE WHEN T.UNIQUE_222 = 'True' THEN 'チェックあり' ELSE 'チェックなし' END AS UNIQUE_222,
           CASE WHEN T.UNIQUE_223 = 'True' THEN 'チェックあり' ELSE 'チェックなし' END AS UNIQUE_223,
           T.UNIQUE_231 AS UNIQUE_231,
           T.UNIQUE_232 AS UNIQUE_232,
           T.UNIQUE_233 AS UNIQUE_233
    FROM T_OPE T
    LEFT JOIN M_CODE L1 ON L1.KBN_CD = 211 AND L1.CODE = T.UNIQUE_211
    LEFT JOIN M_CODE L2 ON L2.KBN_CD = 212 AND L2.CODE = T.UNIQUE_212
    LEFT JOIN M_CODE L3 ON L3.KBN_CD = 213 AND L3.CODE = T.UNIQUE_213;

-- "ﾜｰｸｼｰﾄ(患者別)": the observation sheet of an operation still inside its 30 days of SSI
-- surveillance (operated today or on the 29 days before, by the database's clock) for which no
-- infection is recorded yet; discharged patients stay on it, since surveillance goes on after
-- discharge. Column 1 and 2 name the sheet; 2 to 15 fill the form (patient block, operation block).
-- In the order of the search list.
CREATE VIEW Q_T_OPE_SSI_WK_PREF AS
    SELECT T.OPE_NO AS OPE_NO,
           T.PREF_CD AS PREF_CD,
           COALESCE(P.PREF_NAME, '') AS PREF_NAME,
           COALESCE(P.PREF_KANA, '') AS PREF_KANA,
           COALESCE(replace(substr(P.BIRTH_YMD, 1, 10), '-', '/'), '') AS BIRTH_YMD,
           (CAST(substr(T.OPE_DATE, 1, 4) AS INTEGER) - CAST(substr(P.BIRTH_YMD, 1, 4) AS INTEGER)
               - CASE WHEN substr(T.OPE_DATE, 6, 5) < substr(P.BIRTH_YMD, 6, 5) THEN 1 ELSE 0 END) || '歳' AS AGE,
           COALESCE(CX.CODE_NAME, '') AS SEX_NAME,
           COALESCE(W.WARD_NAME, '') AS WARD_NAME,
           replace(substr(T.OPE_DATE, 1, 10), '-', '/') AS OPE_DATE,
           T.OPE_ID AS OPE_ID,
           T.OPE_CD AS OPE_CD,
           COALESCE(O.OPE_NAME, '') AS OPE_NAME,
           COALESCE(U.USER_NAME, '') AS USER_NAME,
           T.OPE_TIME / 60 AS OPE_HOURS,
           T.OPE_TIME % 60 AS OPE_MINUTES
    FROM T_OPE T
    LEFT JOIN M_PREF P ON P.PREF_CD = T.PREF_CD
    LEFT JOIN M_CODE CX ON CX.KBN_CD = 7 AND CX.CODE = P.SEX_CD
    LEFT JOIN M_WARD W ON W.WARD_CD = T.WARD_CD
    LEFT JOIN M_OPE O ON O.OPE_CD = T.OPE_CD
    LEFT JOIN M_USER U ON U.USER_ID = T.OPE_DOCTOR
    WHERE COALESCE(T.SSI, 0) = 0
      AND T.OPE_DATE BETWEEN date('now', 'localtime', '-29 days') AND date('now', 'localtime')
    ORDER BY T.OPE_DATE DESC, T.WARD_CD NULLS FIRST, T.PREF_CD NULLS FIRST, T.OPE_NO DESC;

-- "ﾜｰｸｼｰﾄ(病棟別)": the ward round list of the day: patients still in hospital whose operation lies
-- inside the 30 days of SSI surveillance (by the database's clock), by ward in the wards' order,
-- then patient. 術後日数 counts the days since the operation (0 on its day).
CREATE VIEW Q_T_OPE_SSI_WK_DEV AS
    SELECT T.OPE_NO AS OPE_NO,
           COALESCE(W.WARD_NAME, '') AS "病棟名",
           T.PREF_CD AS PREF_CD,
           COALESCE(P.PREF_NAME, '') AS "患者名",
           CAST(julianday(date('now', 'localtime')) - julianday(T.OPE_DATE) AS INTEGER) AS "術後日数"
    FROM T_OPE T
    LEFT JOIN M_WARD W ON W.WARD_CD = T.WARD_CD
    LEFT JOIN M_PREF P ON P.PREF_CD = T.PREF_CD
    WHERE T.DISCHARGE_DATE IS NULL
      AND T.OPE_DATE BETWEEN date('now', 'localtime', '-29 days') AND date('now', 'localtime')
    ORDER BY W.WARD_ORDER NULLS FIRST, T.WARD_CD NULLS FIRST, T.PREF_CD NULLS FIRST, T.OPE_DATE, T.OPE_NO;

-- The information categories of the free items: a category's code is the first digit of its
-- items' codes and of their lists' kinds. Fixed by the program, so no code list holds them.
CREATE VIEW Q_M_INFO_CD AS
    SELECT '1' AS CODE, '手術情報' AS CODE_NAME
    UNION ALL
    SELECT '2', '感染情報';

-- Every choice of the six free lists with its category and item; a choice's key is コード区分
-- with コード.
CREATE VIEW Q_M_FREE_KMK_LST_ALL AS
    SELECT I.CODE_NAME AS "情報",
           COALESCE(C.KBN_NAME, '') AS "項目名",
           C.CODE AS "コード",
           COALESCE(C.CODE_NAME, '') AS "名称",
           C.ORDER_NO AS "表示順",
           C.KBN_CD AS "コード区分"
    FROM M_CODE C
    JOIN Q_M_INFO_CD I ON I.CODE = SUBSTR(CAST(C.KBN_CD AS VARCHAR(3)), 1, 1)
    WHERE C.KBN_CD IN (111, 112, 113, 211, 212, 213)
    ORDER BY C.KBN_CD, C.ORDER_NO NULLS FIRST, C.CODE;

-- The ORVEN index list: the base row of every procedure, in the procedures' order. The dialog reads
-- the first seven columns by position: procedure, T-time, and the rates for -1, 0, 1, 2 and 3.
CREATE VIEW Q_M_ORVEN AS
    SELECT I.OPE_CD AS "手術手技",
           I.OPE_TIME AS "手術時間(分)",
           I."INDEX-1" AS "SSI感染率-1",
           I.INDEX0 AS "SSI感染率0",
           I.INDEX1 AS "SSI感染率1",
           I.INDEX2 AS "SSI感染率2",
           I.INDEX3 AS "SSI感染率3",
           COALESCE(O.OPE_NAME, '') AS "手術手技名",
           COALESCE(I.SUM_OPE_CD, '') AS "集計手技",
           CASE WHEN I.ENDOSCOPE_FLG <> 0 THEN '○' ELSE '' END AS "内視鏡",
           COALESCE(I.ENDOSCOPE_INDEX, '') AS "内視鏡区分"
    FROM M_INDEX I
    LEFT JOIN M_OPE O ON O.OPE_CD = I.OPE_CD
    WHERE I.INDEX_KIND = 0 AND I.INDEX_DETAIL = '99'
    ORDER BY O.ORDER_NO NULLS FIRST, I.OPE_CD;

-- The breakdowns of a JANIS benchmark: the one without a name is the procedure's base row ("99");
-- the others are the breakdowns that the statistics count apart, named as their lines are.
CREATE VIEW Q_M_INDEX_DETAIL AS
    SELECT '99' AS CODE, '' AS CODE_NAME, 1 AS ORDER_NO
    UNION ALL SELECT '0', '内視鏡なし', 2
    UNION ALL SELECT '1', '内視鏡あり', 3
    UNION ALL SELECT '10', '人工肛門なし', 4
    UNION ALL SELECT '11', '人工肛門あり', 5;

-- The JANIS benchmark rows (INDEX_KIND 2): the maintenance list, headed by its column names, with
-- the procedure and the breakdown's name first ('' for the base row; a breakdown code outside the
-- list shows as the code), in procedure order with the base row first; and the rows with the
-- columns of M_INDEX in their stored order, for the dialog.
CREATE VIEW Q_M_JANIS AS
    SELECT I.OPE_CD AS "手術手技",
           CASE WHEN D.CODE IS NULL THEN I.INDEX_DETAIL ELSE COALESCE(D.CODE_NAME, '') END AS "内訳",
           COALESCE(O.OPE_NAME, '') AS "手術手技名",
           I.OPE_TIME AS "手術時間カットオフ(分)",
           I.INDEX0 AS "SSI感染率0",
           I.INDEX1 AS "SSI感染率1",
           I.INDEX2 AS "SSI感染率2",
           I.INDEX3 AS "SSI感染率3",
           COALESCE(I.SUM_OPE_CD, '') AS "集計手術手技"
    FROM M_INDEX I
    LEFT JOIN M_OPE O ON O.OPE_CD = I.OPE_CD
    LEFT JOIN Q_M_INDEX_DETAIL D ON D.CODE = I.INDEX_DETAIL
    WHERE I.INDEX_KIND = 2
    ORDER BY O.ORDER_NO NULLS FIRST, I.OPE_CD, COALESCE(D.ORDER_NO, 99), I.INDEX_DETAIL;

CREATE VIEW Q_M_JANIS_CD AS
    SELECT INDEX_KIND, OPE_CD, INDEX_DETAIL, OPE_TIME, SIR_FLG, "INDEX-1", INDEX0, INDEX1, INDEX2, INDEX3,
           SUM_OPE_CD, ENDOSCOPE_FLG, ENDOSCOPE_INDEX
    FROM M_INDEX
    WHERE INDEX_KIND = 2;
