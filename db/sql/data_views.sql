-- Stored queries of the data database. Each screen reads the columns it names; joins are ours.

-- Risk-index points of the ASA and wound classes.
CREATE VIEW Q_M_ASA AS
    SELECT CODE, CODE_NAME, POINT, REPORT_CD, ORDER_NO FROM M_CODE WHERE KBN_CD = 1;

CREATE VIEW Q_M_WOUND AS
    SELECT CODE, CODE_NAME, CODE_DEF, POINT, REPORT_CD, ORDER_NO FROM M_CODE WHERE KBN_CD = 8;
