#pragma once

#include "base/ProgramFolder.h"
#include "libs/common/Screen.h"
#include "libs/system_setting/DataFolder.h"
#include "libs/system_setting/OldSource.h"
#include "libs/system_setting/SystemSettings.h"

#include <QList>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kovra::db {
class Connection;
}

namespace kovra::system_setting {

// "システム設定": where this workstation finds the data database, the hospital's shared settings
// and the free item definitions. Without a data database at the configured place only the data
// folder can be changed. Holds the workstation database for its lifetime and, when the data
// database exists, that one too.
class SystemSettingScreen : public common::Screen {
    Q_OBJECT

public:
    // The workstation database and the ".\" of stored paths belong to the program folder.
    SystemSettingScreen(const common::ScreenParams& params, const db::ProgramFolder& folder);
    explicit SystemSettingScreen(const common::ScreenParams& params);
    ~SystemSettingScreen() override;

    void sub_initial_value();
    // A free item's "使用" switched: its name and "必須" follow it.
    void change_chk_ent(int item);
    // "参照".
    void sub_folder_path();
    // "更新".
    void sub_UPD();
    // "排他情報強制削除".
    void sub_DELETE_haita();
    // "Ver3からのデータ取込".
    void sub_IMPORT();

protected:
    void closeConnections() override;
    // The previous generation's data file chosen for "Ver3からのデータ取込", opened for reading: an
    // Access file.
    virtual std::unique_ptr<OldSource> openPreviousGenerationFile(const QString& path) const;
    // After a relocation the menu is not shown again: the program ends.
    void afterClose() override;

private:
    struct FreeItemRow {
        QCheckBox* inUse = nullptr;
        QLineEdit* name = nullptr;
        QCheckBox* required = nullptr; // none for check items
    };

    QWidget* buildWorkstationSection();
    QWidget* buildSharedSection();
    QWidget* buildFreeItemSection();
    QWidget* buildFreeItemHalf(const QString& section, int firstItem);
    QWidget* buildButtonBar();
    SystemSettings enteredSettings() const;
    void disableWithoutData();
    void showDataPlace(const DataPlace& place);
    // "フォルダ" or "サーバー" chosen: "参照" only for a folder; the server in use named beside the count.
    void showDataPlaceKind();
    DataPlace enteredDataPlace() const;
    // After a confirmed relocation: the logout time at the new place, then the program ends.
    void endAfterRelocation(const QString& connectionString);

    db::ProgramFolder m_folder;
    std::unique_ptr<db::Connection> m_workstation;
    bool m_dataExists = false;
    bool m_relocated = false;
    QRadioButton* m_folderChoice = nullptr;
    QRadioButton* m_serverChoice = nullptr;
    QLineEdit* m_dataFolder = nullptr;
    QPushButton* m_chooseFolder = nullptr;
    QLabel* m_serverName = nullptr;
    QLabel* m_surgeryCount = nullptr;
    QLineEdit* m_hospitalName = nullptr;
    QLineEdit* m_orvenId = nullptr;
    QLineEdit* m_janisId = nullptr;
    QLineEdit* m_searchLen = nullptr;
    QLineEdit* m_userCdLen = nullptr;
    QLineEdit* m_prefCdLen = nullptr;
    QList<FreeItemRow> m_items;
    QPushButton* m_clearLocks = nullptr;
    QPushButton* m_importVer3 = nullptr;
    QList<QWidget*> m_refusable;
};

// Opens the screen with the parameters the menu hands over.
SystemSettingScreen* main(const common::ScreenParams& params);

} // namespace kovra::system_setting
