#pragma once

#include <QString>
#include <optional>

namespace kovra::list_maintenance {

// The entries of a choice as typed.
struct ChoiceForm {
    QString code;
    QString name;
    QString order;
};

// The entry checks in their order: the message of the first that fails. Code and name may hold
// any characters.
std::optional<QString> check_list(const ChoiceForm& form);

// What the messages call a choice: the category and item names as the dialog or the list shows them.
struct ChoiceLabel {
    QString category;
    QString item;

    // "［{category} {item}]のコード［{code}］"
    QString prefix(const QString& code) const;
    QString existsOnAdd(const QString& code) const;
    QString addQuestion(const QString& code) const;
    QString existsOnChange(const QString& code) const;
    QString goneOnChange(const QString& code) const;
    // Asked with no warning about surgery records, whether or not they use the code.
    QString changeQuestion(const QString& storedCode) const;
    QString deleteRefused(const QString& code) const;
    QString deleteQuestion(const QString& code) const;
};

} // namespace kovra::list_maintenance
