#pragma once

#include "base/ProgramFolder.h"
#include "libs/common/Screen.h"
#include "libs/data_import/ImportKind.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace kovra::data_import {

// "データ取込": the import kind, the CSV file and the backup folder; choosing a file previews its rows
// and fixes the kind; "取込" copies the data database into the backup folder and imports the file.
// Holds no connection to the data database while it is shown: each import opens its own, and the copy
// must not find one of this process writing. Refuses to work while another user has a surgery record
// screen open when it opens; the import itself refuses then too.
class DataImportScreen : public common::Screen {
    Q_OBJECT

public:
    // The workstation database and the ".\" of its folders belong to the program folder.
    DataImportScreen(const common::ScreenParams& params, const db::ProgramFolder& folder);
    explicit DataImportScreen(const common::ScreenParams& params);

    // "ﾌｧｲﾙ選択": the file, then its preview.
    void sub_file_path();
    // "ﾌｫﾙﾀﾞ選択": the backup folder.
    void sub_folder_path();
    // "取込": path checks, the question, then the import.
    void sub_import();

private:
    QWidget* buildChoiceArea();
    QWidget* buildButtonBar();
    ImportKind chosenKind() const;
    void setKindsEnabled(bool enabled);
    void clearPreview();
    void showPreview(const QString& file);
    // After a completed import: the kinds free again, the file's folder offered, no preview.
    void resetAfterImport(const QString& importedFile);

    db::ProgramFolder m_folder;
    QButtonGroup* m_kinds = nullptr;
    QLineEdit* m_file = nullptr;
    QLineEdit* m_backupFolder = nullptr;
    QTableWidget* m_preview = nullptr;
    QLabel* m_shownRows = nullptr; // tells when the preview holds only the head of the file
    QList<QWidget*> m_refusable;
};

// Opens the screen with the parameters the menu hands over.
DataImportScreen* main(const common::ScreenParams& params);

} // namespace kovra::data_import
