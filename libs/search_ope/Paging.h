#pragma once

#include <QString>

namespace kovra::search_ope {

// What the paging row shows after a search: the page label, the captions of the previous and next
// buttons and whether they can be pressed.
struct PagingView {
    QString label;
    QString previousCaption;
    QString nextCaption;
    bool previousEnabled = false;
    bool nextEnabled = false;
};

// The paging row for `total` matches on page `page` (from 0) of `pageSize` rows.
PagingView pagingView(qint64 total, int page, int pageSize);

} // namespace kovra::search_ope
