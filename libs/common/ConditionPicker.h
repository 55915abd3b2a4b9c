#pragma once

#include "libs/common/FramedDialog.h"

#include <QStringList>

class QListWidget;

namespace kovra::common {

// A condition picker: several entries of a list chosen as one condition. Modal over its owner, at
// the owner's position; "決定" reports the new label text, "閉じる" changes nothing.
class ConditionPicker : public FramedDialog {
    Q_OBJECT

public:
    enum class Placement { Normal, StaysOnTop };

    ConditionPicker(QWidget* owner, const QString& title, const QStringList& entries, const QString& label,
                    Placement placement = Placement::Normal);

    QListWidget* list() const { return m_list; }

signals:
    // "決定": the chosen entries in list order, joined by ",".
    void decided(const QString& label);

private:
    void decide();

    QStringList m_entries;
    QListWidget* m_list = nullptr;
};

} // namespace kovra::common
