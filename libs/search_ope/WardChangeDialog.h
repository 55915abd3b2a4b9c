#pragma once

#include "libs/common/FramedDialog.h"

#include <QStringList>

class QComboBox;

namespace kovra::search_ope {

// "病棟変更": the ward that the ticked records get. Modal over its owner, at the owner's position.
// "更新" checks the choice and asks; on Yes it reports the chosen ward's name and the owner does the
// change and closes the dialog. "閉じる" changes nothing.
class WardChangeDialog : public common::FramedDialog {
    Q_OBJECT

public:
    WardChangeDialog(QWidget* owner, const QStringList& wardNames);

    QComboBox* wards() const { return m_wards; }

signals:
    void confirmed(const QString& wardName);

private:
    void update();

    QComboBox* m_wards = nullptr;
};

} // namespace kovra::search_ope
