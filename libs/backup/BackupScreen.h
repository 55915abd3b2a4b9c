#pragma once

#include "base/ProgramFolder.h"
#include "libs/common/Job.h"
#include "libs/common/Screen.h"

#include <QDateTime>
#include <memory>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kovra::db {
class Connection;
}

namespace kovra::backup {

// "バックアップ": copies the data database to a dated backup file ("退避"), or puts a backup back
// in its place ("復元"). Refuses to work while another user has a surgery record screen open when it
// opens; a restore refuses then too. Holds a connection to the workstation database while it is open,
// none to the data database.
class BackupScreen : public common::Screen {
    Q_OBJECT

public:
    // The workstation database and the ".\" of stored paths belong to the program folder.
    BackupScreen(const common::ScreenParams& params, const db::ProgramFolder& folder);
    explicit BackupScreen(const common::ScreenParams& params);
    ~BackupScreen() override;

    // The 復元元 row is usable only while "復元" is chosen.
    void sub_change_info();
    // Folder and file dialogs for 退避先 and 復元元.
    void sub_folder_path();
    void sub_file_path();
    // "実行".
    void sub_backup();

protected:
    void closeConnections() override;

private:
    QWidget* buildRows();
    QWidget* buildButtonBar();
    void backUpNow(const QString& folder, const QDateTime& at);
    void restoreNow(const QString& folder, const QDateTime& at);
    common::JobOutcome runJob(common::Job& job, const QDateTime& at, const common::Progress& progress);

    std::unique_ptr<db::Connection> m_workstation;
    QRadioButton* m_backupChoice = nullptr;
    QRadioButton* m_restoreChoice = nullptr;
    QLineEdit* m_dataPath = nullptr;
    QLineEdit* m_backupFolder = nullptr;
    QLineEdit* m_restoreSource = nullptr;
    QPushButton* m_chooseFile = nullptr;
    QList<QWidget*> m_refusable;
};

// Opens the screen with the parameters the menu hands over.
BackupScreen* main(const common::ScreenParams& params);

} // namespace kovra::backup
