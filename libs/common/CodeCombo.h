#pragma once

#include <QComboBox>
#include <QList>
#include <QPair>

namespace kovra::common {

// A read-only drop-down of a code list: shows one text per entry and answers with the code behind
// the shown entry. A wheel turn over it is ignored unless it has the keyboard focus, so scrolling a
// form never changes a choice by accident.
class CodeCombo : public QComboBox {
    Q_OBJECT

public:
    explicit CodeCombo(QWidget* parent = nullptr);

    // (code, shown text) pairs in list order; the first is normally the empty entry.
    void setEntries(const QList<QPair<QString, QString>>& entries);
    QString currentCode() const;
    // Chooses the entry with `code`; false (and the first entry chosen) when the list has no such code.
    bool selectCode(const QString& code);

protected:
    void wheelEvent(QWheelEvent* event) override;
};

} // namespace kovra::common
