#pragma once

#include "libs/common/Screen.h"
#include "libs/master/DialogMode.h"
#include "libs/master/KeyedMaster.h"
#include "libs/master/ListQuery.h"
#include "libs/master/MasterStore.h"

#include <QList>
#include <memory>
#include <optional>

class QHBoxLayout;
class QPushButton;
class QTableView;

namespace kovra::common {
enum class ScreenId;
}

namespace kovra::master {

class MasterDialog;
class MasterListModel;
class SearchArea;

// A master maintenance screen: title band, optional search area, the list of the master's rows and
// the buttons "追加", "訂正", "削除", "前画面へ戻る". Each master gives its list, its dialog and its
// departures; the save and delete steps, their questions and the in-use refusal are the same for all.
class MasterScreen : public common::Screen {
    Q_OBJECT

public:
    // The row actions of the bar: the ORVEN index only changes rows.
    enum class RowActions { AddChangeDelete, ChangeOnly };

    // The catalogue holds the screen's frame.
    MasterScreen(const common::ScreenParams& params, common::ScreenId screen, const KeyedMaster& master,
                 RowActions actions = RowActions::AddChangeDelete);

    // Shows the window, then loads the list and makes the in-use refusal through the event wrapper.
    void open();

    // Reloads the list with the current search conditions.
    virtual void sub_search() = 0;
    // The save action of a dialog opened by this screen.
    virtual void sub_insert_update(MasterDialog& dialog);
    void sub_delete();

    QTableView* listView() const { return m_view; }
    MasterListModel* listModel() const { return m_model; }
    // The key (first column) of the selected row; empty when no row is selected.
    QString selectedKey() const;
    // Every list column of the selected row; empty when no row is selected.
    QStringList selectedRow() const;

protected:
    const KeyedMaster& master() const { return m_master; }

    // Puts the search area above the list; its button reloads the list and is refused with the others.
    void addSearchArea(SearchArea* area);
    // Puts a working button of the screen's own first in the bar; it is refused with the others.
    void addWorkingButton(QPushButton* button);
    // Empties the list and fills it from the query; no row is selected afterwards.
    void loadList(const ListQuery& query);
    // Shows a dialog of this screen, for a new row or for the selected row read again: a row that
    // another workstation deleted since the list was loaded is refused. "更新" runs the save steps.
    void showDialog(std::unique_ptr<MasterDialog> dialog, DialogMode mode);

    // The list at opening; the reload unless a screen says otherwise.
    virtual void loadInitialList() { sub_search(); }
    // The opener of "追加" and "訂正": each screen's call_…_insupd, which hands its dialog to showDialog.
    virtual void openDialog(DialogMode mode) = 0;
    // A refusal of deleting the selected row that comes before the common ones.
    virtual std::optional<QString> deleteRefusal(const QString&) const { return std::nullopt; }
    // Why the selected row may not be deleted, or the question before it is; then the delete
    // itself. A keyed master's steps unless a screen keys its rows otherwise.
    virtual Review reviewDelete(const QString& key);
    virtual Refusal deleteSelected(const QString& key);
    // The refusal of "訂正" when the selected row is no longer stored.
    virtual QString selectedGone() const { return m_master.goneOnChange(selectedKey()); }
    // How the in-use refusal names the screen: its title band unless the screen has a name of its own.
    virtual QString inUseName() const { return frame().band; }
    // Width of a list column, widened where its heading or values need more.
    virtual int columnWidth(const QString&) const { return 100; }

private:
    void changeSelected();

    KeyedMaster m_master;
    QVBoxLayout* m_top = nullptr;
    QHBoxLayout* m_bar = nullptr;
    QTableView* m_view = nullptr;
    MasterListModel* m_model = nullptr;
    QList<QWidget*> m_refusable;
};

} // namespace kovra::master
