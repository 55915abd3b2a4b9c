#pragma once

#include <QString>

namespace kovra::master {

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

    QString notSelectedForChange() const;
    QString notSelectedForDelete() const;
    QString existsOnAdd(const QString& key) const;
    QString addQuestion(const QString& key) const;
    QString existsOnChange(const QString& key) const;
    QString goneOnChange(const QString& key) const;
    // "{label}［{key}］を更新します。" and its ending, which warns when surgery records refer to the key.
    QString changeQuestion(const QString& storedKey, bool referenced) const;
    QString deleteRefused(const QString& key) const;
    QString deleteQuestion(const QString& key) const;
};

// A keyed master with the common wording of its messages.
KeyedMaster keyedMaster(const QString& table, const QString& keyColumn, const QString& opeColumn,
                        const QString& label, const QString& entity);

} // namespace kovra::master
