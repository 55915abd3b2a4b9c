-- Tables of the data database. Column order is the stored order that copies and outputs rely on.
-- Dates are ISO text ('yyyy-mm-dd'), date-times ISO text ('yyyy-mm-dd hh:mm:ss'), yes/no 0 or 1.

CREATE TABLE M_SYSTEM (
    SYS_KBN      INTEGER NOT NULL,
    SYS_NAME     VARCHAR(100),
    SYS_KEY      VARCHAR(50) NOT NULL,
    SYS_VALUES   VARCHAR(255),
    EXPLANATION  VARCHAR(255),
    PRIMARY KEY (SYS_KBN, SYS_KEY)
);

CREATE TABLE M_CODE (
    KBN_CD       INTEGER NOT NULL,
    KBN_NAME     VARCHAR(100),
    CODE         VARCHAR(10) NOT NULL,
    CODE_NAME    VARCHAR(255),
    CODE_DEF     VARCHAR(1000),
    BUNRUI_CODE  VARCHAR(10),
    BUNRUI_NAME  VARCHAR(100),
    ORDER_NO     INTEGER,
    POINT        INTEGER,
    REPORT_CD    VARCHAR(10),
    STOP_FLG     BOOLEAN NOT NULL DEFAULT 0,
    PRIMARY KEY (KBN_CD, CODE)
);

CREATE TABLE M_OPE (
    OPE_CD        VARCHAR(10) NOT NULL PRIMARY KEY,
    OPE_NAME      VARCHAR(100),
    OPE_DEF       VARCHAR(1000),
    ORDER_NO      INTEGER,
    ENT_FLG       BOOLEAN NOT NULL DEFAULT 1,
    COLOSTOMY_FLG BOOLEAN NOT NULL DEFAULT 0,
    OPE_KBN       VARCHAR(10)
);

CREATE TABLE M_INDEX (
    INDEX_KIND      INTEGER NOT NULL,
    OPE_CD          VARCHAR(10) NOT NULL,
    INDEX_DETAIL    VARCHAR(10) NOT NULL,
    OPE_TIME        INTEGER,
    SIR_FLG         BOOLEAN NOT NULL DEFAULT 0,
    "INDEX-1"       DOUBLE PRECISION,
    INDEX0          DOUBLE PRECISION,
    INDEX1          DOUBLE PRECISION,
    INDEX2          DOUBLE PRECISION,
    INDEX3          DOUBLE PRECISION,
    SUM_OPE_CD      VARCHAR(10),
    ENDOSCOPE_FLG   BOOLEAN NOT NULL DEFAULT 0,
    ENDOSCOPE_INDEX VARCHAR(10),
    PRIMARY KEY (INDEX_KIND, OPE_CD, INDEX_DETAIL)
);

CREATE TABLE M_PREF (
    PREF_CD    VARCHAR(10) NOT NULL PRIMARY KEY,
    PREF_NAME  VARCHAR(100),
    PREF_KANA  VARCHAR(100),
    BIRTH_YMD  DATE,
    SEX_CD     VARCHAR(10)
);

CREATE TABLE M_USER (
    USER_ID              VARCHAR(10) NOT NULL PRIMARY KEY,
    USER_NAME            VARCHAR(100),
    USER_KANA            VARCHAR(100),
    JOB                  VARCHAR(50),
    AUTHORITY_INPUT      BOOLEAN NOT NULL DEFAULT 0,
    AUTHORITY_STATICTICS BOOLEAN NOT NULL DEFAULT 0,
    AUTHORITY_EXPORT     BOOLEAN NOT NULL DEFAULT 0,
    AUTHORITY_MASTER     BOOLEAN NOT NULL DEFAULT 0,
    AFFILIATION          VARCHAR(100),
    ENROLLMENT           BOOLEAN NOT NULL DEFAULT 1,
    PASS_WORD            VARCHAR(255)
);

CREATE TABLE M_WARD (
    WARD_CD    VARCHAR(10) NOT NULL PRIMARY KEY,
    WARD_NAME  VARCHAR(100),
    WARD_FLG   BOOLEAN NOT NULL DEFAULT 1,
    WARD_ORDER INTEGER
);

CREATE TABLE M_VIRUS (
    VIRUS_CODE  VARCHAR(10) NOT NULL PRIMARY KEY,
    VIRUS_NAME  VARCHAR(255),
    VIRUS_ORDER INTEGER,
    JANIS       INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE T_OPE (
    OPE_NO                     INTEGER PRIMARY KEY AUTOINCREMENT,
    PREF_CD                    VARCHAR(10) DEFAULT '',
    WARD_CD                    VARCHAR(10) DEFAULT '',
    HOSPITALIZATION_DATE       DATE,
    OPE_DATE                   DATE,
    OPE_CD                     VARCHAR(10) DEFAULT '',
    OPE_DOCTOR                 VARCHAR(10) DEFAULT '',
    OPE_H                      INTEGER,
    OPE_M                      INTEGER,
    OPE_TIME                   INTEGER,
    WOUND_CONTAMINATION        VARCHAR(10) DEFAULT '',
    ASA                        VARCHAR(10) DEFAULT '',
    EMERGENCY                  VARCHAR(10) DEFAULT '',
    ENDOSCOPE                  VARCHAR(10) DEFAULT '',
    BURIED                     VARCHAR(10) DEFAULT '',
    COLOSTOMY                  VARCHAR(10) DEFAULT '',
    SSI                        INTEGER DEFAULT 0,
    SSI_DATE                   DATE,
    DEPTH                      VARCHAR(10) DEFAULT '',
    SPECIMEN                   VARCHAR(10) DEFAULT '',
    VIRUS_1                    VARCHAR(10) DEFAULT '',
    VIRUS_2                    VARCHAR(10) DEFAULT '',
    VIRUS_3                    VARCHAR(10) DEFAULT '',
    VIRUS_4                    VARCHAR(10) DEFAULT '',
    CAUSE                      VARCHAR(50) DEFAULT '',
    CAUSE_SUBCUTANEOUS_ABSCESS VARCHAR(10) DEFAULT '',
    CAUSE_ANASTOMOTIC_LEAKAGE  VARCHAR(10) DEFAULT '',
    CAUSE_RESIDUAL_ABSCESS     VARCHAR(10) DEFAULT '',
    DISCHARGE_DATE             DATE,
    JANIS_ID                   VARCHAR(10) DEFAULT '',
    ORVEN_ID                   VARCHAR(10) DEFAULT '',
    INPUT_DATE                 TIMESTAMP,
    IMPORT_TIME                TIMESTAMP,
    OPE_ID_YY                  VARCHAR(2),
    OPE_ID_MM                  VARCHAR(2),
    OPE_ID_SERIAL              INTEGER,
    OPE_ID                     VARCHAR(20),
    IMPORT_NO                  VARCHAR(50) DEFAULT '',
    UNIQUE_111                 VARCHAR(10) DEFAULT '',
    UNIQUE_112                 VARCHAR(10) DEFAULT '',
    UNIQUE_113                 VARCHAR(10) DEFAULT '',
    UNIQUE_121                 VARCHAR(5) DEFAULT 'False',
    UNIQUE_122                 VARCHAR(5) DEFAULT 'False',
    UNIQUE_123                 VARCHAR(5) DEFAULT 'False',
    UNIQUE_131                 VARCHAR(255) DEFAULT '',
    UNIQUE_132                 VARCHAR(255) DEFAULT '',
    UNIQUE_133                 VARCHAR(255) DEFAULT '',
    UNIQUE_211                 VARCHAR(10) DEFAULT '',
    UNIQUE_212                 VARCHAR(10) DEFAULT '',
    UNIQUE_213                 VARCHAR(10) DEFAULT '',
    UNIQUE_221                 VARCHAR(5) DEFAULT 'False',
    UNIQUE_222                 VARCHAR(5) DEFAULT 'False',
    UNIQUE_223                 VARCHAR(5) DEFAULT 'False',
    UNIQUE_231                 VARCHAR(255) DEFAULT '',
    UNIQUE_232                 VARCHAR(255) DEFAULT '',
    UNIQUE_233                 VARCHAR(255) DEFAULT '',
    OTHER_TEXT                 VARCHAR(255) DEFAULT '',
    ROBOT                      VARCHAR(10) DEFAULT ''
);

-- The search list order: operation date descending, ward, patient, record number descending.
-- OPE_DOCTOR rides along because Q_T_OPE joins the surgeon on it: with it the search counts and
-- pages from the index alone, without reading the records.
CREATE INDEX IX_T_OPE_SEARCH ON T_OPE (OPE_DATE DESC, WARD_CD, PREF_CD, OPE_NO DESC, OPE_DOCTOR);
-- The same for the records without a discharge date, which the search screen lists by default: a
-- small fraction of all, so that counting them and paging to their end stay short. DISCHARGE_DATE
-- (always null here) makes it covering for SQLite, which does not infer it from the WHERE.
CREATE INDEX IX_T_OPE_SEARCH_IN_HOSPITAL ON T_OPE (OPE_DATE DESC, WARD_CD, PREF_CD, OPE_NO DESC, OPE_DOCTOR,
                                                   DISCHARGE_DATE)
    WHERE DISCHARGE_DATE IS NULL;
-- Duplicate check of a new record: same patient, operation date and procedure.
CREATE INDEX IX_T_OPE_DUPLICATE ON T_OPE (PREF_CD, OPE_DATE, OPE_CD);
-- Record ID draw: the largest serial of a year and month.
CREATE INDEX IX_T_OPE_ID ON T_OPE (OPE_ID_YY, OPE_ID_MM, OPE_ID_SERIAL);
-- Renames of a surgeon or a ward rewrite their records.
CREATE INDEX IX_T_OPE_DOCTOR ON T_OPE (OPE_DOCTOR);
CREATE INDEX IX_T_OPE_WARD ON T_OPE (WARD_CD);
-- The statistics count a summary procedure's member operations a second time (Q_T_OPE_ANALYZE):
-- found by procedure and date, not by reading the period's records once more.
CREATE INDEX IX_T_OPE_PROCEDURE ON T_OPE (OPE_CD, OPE_DATE);

CREATE TABLE T_LOCK_LOGIN (
    USER_CODE       VARCHAR(10),
    HOST_NAME       VARCHAR(255),
    HOST_LOGIN_NAME VARCHAR(100),
    IP_ADDRESS      VARCHAR(50),
    LOGIN_TIME      TIMESTAMP,
    LOGOUT_TIME     TIMESTAMP
);
CREATE INDEX IX_T_LOCK_LOGIN_USER ON T_LOCK_LOGIN (USER_CODE);

CREATE TABLE T_LOCK_NO (
    USER_CODE       VARCHAR(10),
    HOST_NAME       VARCHAR(255),
    HOST_LOGIN_NAME VARCHAR(100),
    IP_ADDRESS      VARCHAR(50),
    OPE_NO          INTEGER,
    OPE_ID          VARCHAR(20),
    OPEN_TIME       TIMESTAMP
);
CREATE INDEX IX_T_LOCK_NO_OPE ON T_LOCK_NO (OPE_NO);

-- Statistics work tables: one row per operation of the last run of each benchmark kind,
-- and one row per line of the finished statistics table.
CREATE TABLE T_OPE_ANALYZE_WK (
    INDEX_KIND  INTEGER,
    START_DATE  VARCHAR(10),
    END_DATE    VARCHAR(10),
    OPE_CD      VARCHAR(10),
    OPE_DOCTOR  VARCHAR(10),
    USER_NAME   VARCHAR(100),
    OPE_TIME    INTEGER,
    ENDOSCOPE   VARCHAR(10),
    COLOSTOMY   VARCHAR(10),
    SSI_DATE    DATE,
    R_INDEX     VARCHAR(5),
    SUM_OPE_FLG INTEGER
);
CREATE INDEX IX_T_OPE_ANALYZE_WK_KIND ON T_OPE_ANALYZE_WK (INDEX_KIND);

CREATE TABLE T_OPE_ANALYZE_WK2 (
    INDEX_KIND   INTEGER,
    START_DATE   VARCHAR(10),
    END_DATE     VARCHAR(10),
    OPE_DOCTOR   VARCHAR(10),
    USER_NAME    VARCHAR(100),
    OPE_CD       VARCHAR(10),
    ITEMS        VARCHAR(50),
    "INDEX"      DOUBLE PRECISION,
    SHOREI       DOUBLE PRECISION,
    KANSEN       DOUBLE PRECISION,
    SIR          NUMERIC,
    "INDEX-1"    DOUBLE PRECISION,
    "SHOREI-1"   DOUBLE PRECISION,
    "KANSEN-1"   DOUBLE PRECISION,
    INDEX0       DOUBLE PRECISION,
    SHOREI0      DOUBLE PRECISION,
    KANSEN0      DOUBLE PRECISION,
    INDEX1       DOUBLE PRECISION,
    SHOREI1      DOUBLE PRECISION,
    KANSEN1      DOUBLE PRECISION,
    INDEX2       DOUBLE PRECISION,
    SHOREI2      DOUBLE PRECISION,
    KANSEN2      DOUBLE PRECISION,
    INDEX3       DOUBLE PRECISION,
    SHOREI3      DOUBLE PRECISION,
    KANSEN3      DOUBLE PRECISION,
    SORT1        VARCHAR(5),
    SORT2        VARCHAR(5),
    SUM_SOURCE   VARCHAR(5),
    ITEMS_CD     VARCHAR(5),
    SUM_PRED_CNT DOUBLE PRECISION,
    -- How far the SIR can be trusted: 95 % mid-P limits, the two-sided mid-P value of SIR = 1, and
    -- "E<1" where the expected count is below 1. Null where there is no SIR.
    SIR_LOWER    DOUBLE PRECISION,
    SIR_UPPER    DOUBLE PRECISION,
    SIR_P        DOUBLE PRECISION,
    SIR_NOTE     VARCHAR(5)
);
CREATE INDEX IX_T_OPE_ANALYZE_WK2_KIND ON T_OPE_ANALYZE_WK2 (INDEX_KIND);

-- Where the benchmark rows of each kind came from: one row per load of an index file (the
-- hospital's official table), written in the same transaction as the rows it loaded. The program
-- ships no benchmark figures, so the statistics can say whose figures they compare against.
CREATE TABLE M_INDEX_LOAD (
    LOAD_NO     INTEGER PRIMARY KEY AUTOINCREMENT,
    INDEX_KIND  INTEGER NOT NULL,
    SOURCE      VARCHAR(255) NOT NULL,
    VERSION     VARCHAR(100),
    LOADED_AT   TIMESTAMP NOT NULL,
    ROW_COUNT   INTEGER NOT NULL
);
CREATE INDEX IX_M_INDEX_LOAD_KIND ON M_INDEX_LOAD (INDEX_KIND, LOAD_NO);
