#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace kovra::master {

// A key column ahead of the key whose value a master fixes: its rows are those holding that value.
struct KeyPrefix {
    QString column; // "KBN_CD"
    QVariant value;
};

// A master table whose key surgery records refer to, with the wording of its screen's messages.
// Table and column names are fixed by the program, never taken from data.
struct KeyedMaster {
    QString table;     // "M_WARD"
    QString keyColumn; // "WARD_CD"
    QString opeColumn; // the T_OPE column that holds the key
    QString label;     // the key's name in messages: "病棟CD"
    QString entity;    // what a row is: "病棟"
    // The refusal of a new row whose key exists, with "%1" for the key.
    QString existsOnAddFormat;
    // For a table that keeps several masters apart by a leading key column, as M_CODE by its kind.
    std::optional<KeyPrefix> keyPrefix;

    virtual ~KeyedMaster() = default;

    QString notSelectedForChange() const;
    QString notSelectedForDelete() const;
    QString addQuestion(const QString& key) const;
    // "{label}［{key}］を更新します。" and its ending, which warns when surgery records refer to the key.
    QString changeQuestion(const QString& storedKey, bool referenced) const;
    QString deleteQuestion(const QString& key) const;

    // The refusals of the shared save and delete steps; a master with words of its own overrides them.
    virtual QString existsOnAdd(const QString& key) const;
    virtual QString existsOnChange(const QString& key) const;
    virtual QString goneOnChange(const QString& key) const;
    virtual QString deleteRefused(const QString& key) const;
};

// A keyed master with the common wording of its messages.
KeyedMaster keyedMaster(const QString& table, const QString& keyColumn, const QString& opeColumn,
                        const QString& label, const QString& entity);

} // namespace kovra::master
