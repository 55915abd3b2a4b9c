#pragma once

namespace kovra::common {

// What every workbook output says when its template can't be opened or the workbook can't be saved:
// "出力エラー" and the advice to close the workbook where it is being edited.
void showWorkbookOutputError();

} // namespace kovra::common
