/*
 * Builds a small SQLite database in the old table layout from one script that creates each table
 * and inserts its rows. The caller's own statements are joined to the end of that script, and both
 * run over a single connection that lives only inside writePreviousGenerationFile(). The rows are
 * linked by plain codes without foreign keys: 登録番号 ties T_病棟 and T_任意項目 to T_ﾒｲﾝ, and the ｺｰﾄﾞ
 * columns lead to the M_ tables. Rows therefore have to be changed together, except where a link
 * is left open.
 */
#include "support/PreviousGenerationFile.h"

#include "db/Connection.h"

namespace kovra::test {

namespace {

// Several rows are there for their edge cases. Some links lead nowhere: patient P2, wards W2 and
// W5 and pathogen V2 have no master row. Record 12 has two wards, with record 5's row between
// them. Record 9 has minutes but NULL hours, and no 登録日. Some masters, such as M_緊急 and M_性別, stay
// empty, and M_ASA lists 6 before 1. YESNO columns hold -1 for yes and 0 for no. 管理ID下9桁 joins
// year, month and a serial padded to five digits: '08', '03' and 2 give '080300002'.
const char* const kOldTables = R"(
CREATE TABLE "M_ｺﾝﾄﾛｰﾙ" (KEY項目 TEXT, 病院名 TEXT, 病院ID TEXT, 施設ｺｰﾄﾞ TEXT, 職員ID桁数 INTEGER, 患者ID桁数 INTEGER);
INSERT INTO "M_ｺﾝﾄﾛｰﾙ" VALUES ('2', '別の行', '11111', '111', 1, 1);
INSERT INTO "M_ｺﾝﾄﾛｰﾙ" VALUES ('1', '旧病院', NULL, '', 6, 8);
CREATE TABLE M_ASA (ASA分類 INTEGER, 内容 TEXT, ﾎﾟｲﾝﾄ INTEGER, 厚労省コード TEXT);
INSERT INTO M_ASA VALUES (6, '旧ASA6', 1, NULL);
INSERT INTO M_ASA VALUES (1, '旧ASA1', 0, 'A1');
CREATE TABLE M_遺残膿瘍 (遺残膿瘍ｺｰﾄﾞ TEXT, 内容 TEXT, 順序 INTEGER);
INSERT INTO M_遺残膿瘍 VALUES ('1', '旧あり', 5);
CREATE TABLE M_緊急 (緊急ｺｰﾄﾞ TEXT, 内容 TEXT, 順序 INTEGER);
CREATE TABLE M_手術部位感染 (手術部位感染ｺｰﾄﾞ TEXT, 内容 TEXT, 分類ｺｰﾄﾞ TEXT, 分類 TEXT, 表示順 INTEGER);
INSERT INTO M_手術部位感染 VALUES ('S9', '旧部位', '1', '表層切開創', 9);
CREATE TABLE M_人工肛門 (人工肛門ｺｰﾄﾞ TEXT, 内容 TEXT, 順序 INTEGER);
CREATE TABLE M_性別 (性別ｺｰﾄﾞ TEXT, 性 TEXT, 表示順 INTEGER);
CREATE TABLE M_創汚染 (創汚染ｺｰﾄﾞ INTEGER, 内容 TEXT, 定義 TEXT, ﾎﾟｲﾝﾄ INTEGER, 厚労省コード TEXT);
INSERT INTO M_創汚染 VALUES (3, '旧汚染', '旧定義', 1, 'C3');
CREATE TABLE M_内視鏡 (内視鏡ｺｰﾄﾞ TEXT, 内容 TEXT, 順序 INTEGER);
CREATE TABLE M_皮下膿瘍 (皮下膿瘍ｺｰﾄﾞ TEXT, 内容 TEXT, 順序 INTEGER);
CREATE TABLE M_縫合不全 (縫合不全ｺｰﾄﾞ TEXT, 内容 TEXT, 順序 INTEGER);
CREATE TABLE M_埋入物 (埋入ｺｰﾄﾞ TEXT, 内容 TEXT, 順序 INTEGER);
CREATE TABLE S_任意項目 (情報区分 INTEGER, 項目区分 INTEGER, 項目連番 INTEGER, 項目名称 TEXT, 必須項目 YESNO, 有効 YESNO);
INSERT INTO S_任意項目 VALUES (2, 1, 3, '感染メモ', 0, 0);
INSERT INTO S_任意項目 VALUES (1, 2, 1, '術前リスト', -1, -1);
INSERT INTO S_任意項目 VALUES (1, 3, 2, 'ドレーン', 0, -1);
CREATE TABLE M_任意項目 (情報区分 INTEGER, 項目区分 INTEGER, 項目連番 INTEGER, 項目コード TEXT, 項目内容 TEXT, 表示順 INTEGER);
INSERT INTO M_任意項目 VALUES (2, 2, 2, 'X', '感染X', 1);
INSERT INTO M_任意項目 VALUES (1, 2, 1, 'B', '選択B', 2);
INSERT INTO M_任意項目 VALUES (1, 2, 1, 'A', '選択A', 1);
INSERT INTO M_任意項目 VALUES (1, 3, 1, 'Z', 'チェック項目は選択肢なし', 1);
CREATE TABLE M_患者 (患者ｺｰﾄﾞ TEXT, 患者名 TEXT, "患者名（ｶﾅ）" TEXT, 生年月日 DATETIME, 性別 TEXT);
INSERT INTO M_患者 VALUES ('P1', '旧 患者', 'ｷｭｳ ｶﾝｼﾞｬ', '1950-04-01 00:00:00', 'M');
CREATE TABLE M_病棟 (病棟ID TEXT, 病棟名 TEXT, 病棟FLG YESNO, 表示順 INTEGER);
INSERT INTO M_病棟 VALUES ('W1', '旧病棟', -1, 3);
CREATE TABLE M_菌名 (コード TEXT, 名前 TEXT, 表示順 INTEGER, JANIS有無 YESNO);
INSERT INTO M_菌名 VALUES ('V1', '旧菌', 4, -1);
CREATE TABLE M_職員 (社員ID TEXT, 氏名漢字 TEXT, 氏名ｶﾅ TEXT, 職種 TEXT, 入力制限 YESNO, 統計制限 YESNO, エクスポート制限 YESNO, マスタ制限 YESNO, 所属 TEXT, 在籍 YESNO, ﾊﾟｽﾜｰﾄﾞ TEXT);
INSERT INTO M_職員 VALUES ('D1', '旧 医師', 'ｷｭｳ ｲｼ', '医師', 0, -1, 0, 0, '外科', -1, 'pass1');
INSERT INTO M_職員 VALUES ('system', '偽の管理者', '', '', -1, -1, -1, -1, '', 0, 'x');
CREATE TABLE M_術式 (術式ｺｰﾄﾞ TEXT, 手術手技 TEXT, 説明 TEXT, 表示順 INTEGER, 有効 YESNO, 人工肛門有無 YESNO);
INSERT INTO M_術式 VALUES ('APPY', '旧虫垂', '旧説明', 7, 0, -1);
INSERT INTO M_術式 VALUES ('NEW1', '旧だけの手技', NULL, 8, -1, 0);
CREATE TABLE T_ﾒｲﾝ (登録番号 INTEGER, 患者ｺｰﾄﾞ TEXT, 入院日 DATETIME, 手術日 DATETIME, 術式ｺｰﾄﾞ TEXT, 手術医ｺｰﾄﾞ TEXT,
    手術時間 INTEGER, 手術分 INTEGER, 創汚染ｺｰﾄﾞ INTEGER, ASA分類 INTEGER, 緊急手術 TEXT, 内視鏡的手技 TEXT, 埋入物 TEXT,
    人工肛門 TEXT, 手術部位の感染日 DATETIME, 感染ｺｰﾄﾞ TEXT, 検体 TEXT, 起炎菌ｺｰﾄﾞ TEXT, 起炎菌ｺｰﾄﾞ2 TEXT, 起炎菌ｺｰﾄﾞ3 TEXT,
    起炎菌ｺｰﾄﾞ4 TEXT, SSI推定原因 TEXT, "SSI推定原因（皮下膿瘍）" TEXT, "SSI推定原因（縫合不全）" TEXT,
    "SSI推定原因（遺残膿瘍）" TEXT, 退院日 DATETIME, 病院ID TEXT, 施設ｺｰﾄﾞ TEXT, 登録日 DATETIME, "管理ID-登録年" TEXT,
    "管理ID-登録月" TEXT, "管理ID-ｼﾘｱﾙ番号" INTEGER, 管理ID下9桁 TEXT);
INSERT INTO T_ﾒｲﾝ VALUES (12, 'P1', NULL, '2008-03-02 00:00:00', 'APPY', 'D1', 1, 5, 2, 1, '0', '1', '0', '0', NULL,
    NULL, '0', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '11111', '111', '2008-03-03 10:20:30', '08', '03', 2, '080300002');
INSERT INTO T_ﾒｲﾝ VALUES (5, 'P1', '2008-01-10 00:00:00', '2008-01-11 00:00:00', 'NEW1', 'D1', 2, 30, 3, 2, '1', '0', '1', '1',
    '2008-01-20 00:00:00', 'S9', '1', 'V1', 'V2', NULL, NULL, '旧原因', '1', '0', '1', '2008-02-01 00:00:00', '11111', '111',
    '2008-01-21 00:00:00', '08', '01', 1, '080100001');
INSERT INTO T_ﾒｲﾝ VALUES (9, 'P2', NULL, '2008-02-05 00:00:00', 'APPY', 'D1', NULL, 40, 1, 1, '0', '0', '0', '0', NULL,
    NULL, '0', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '11111', '111', NULL, '08', '02', 1, '080200001');
CREATE TABLE T_病棟 (登録番号 INTEGER, 病棟ID TEXT);
INSERT INTO T_病棟 VALUES (12, 'W1');
INSERT INTO T_病棟 VALUES (5, 'W5');
INSERT INTO T_病棟 VALUES (12, 'W2');
CREATE TABLE T_任意項目 (登録番号 INTEGER, 情報区分 INTEGER, 項目区分 INTEGER, 項目連番 INTEGER, 入力内容 TEXT);
INSERT INTO T_任意項目 VALUES (12, 1, 3, 1, '-1');
INSERT INTO T_任意項目 VALUES (12, 1, 3, 2, '0');
INSERT INTO T_任意項目 VALUES (12, 1, 2, 1, 'A');
INSERT INTO T_任意項目 VALUES (12, 1, 1, 3, 'メモ');
INSERT INTO T_任意項目 VALUES (5, 2, 3, 1, '-1');
)";

} // namespace

// Returning the path lets a caller pass the call itself where the file's name is wanted.
QString writePreviousGenerationFile(const QString& path, const QString& spoil)
{
    db::Connection old(path, db::Connection::Mode::Create);
    // The script is a narrow literal with Japanese table names, so it has to be decoded as UTF-8.
    // It ends with a semicolon, so `spoil` can start straight away with a statement of its own; as
    // it runs last, it can change, delete or drop what the script has just made, for example "DROP
    // TABLE M_ASA;".
    old.execScript(QString::fromUtf8(kOldTables) + spoil);
    return path;
}

} // namespace kovra::test
