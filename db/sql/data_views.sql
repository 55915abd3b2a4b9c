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
