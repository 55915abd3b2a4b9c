/*
 * Works out the whole paging row from the total, the page and the page size, and keeps no state.
 */
#include "libs/search_ope/Paging.h"

namespace kovra::search_ope {

namespace {

QString caption(const QString& lead, qint64 count)
{
    return lead + QString::number(count) + QStringLiteral("件");
}

} // namespace

PagingView pagingView(qint64 total, int page, int pageSize)
{
    PagingView view;
    view.previousCaption = caption(QStringLiteral("前の"), pageSize);
    if (total == 0) {
        view.label = QStringLiteral("検索結果：0件");
        view.nextCaption = caption(QStringLiteral("次の"), pageSize);
        return view;
    }
    const qint64 first = qint64(page) * pageSize;
    const qint64 last = total <= first + pageSize ? total : first + pageSize;
    view.label = QStringLiteral("検索結果：%1件中%2～%3件目表示中").arg(total).arg(first + 1).arg(last);
    const qint64 rest = total - last;
    // The last step offers only what is left: with 45 matches in pages of 20, page 1 shows 21 to
    // 40 and offers 5. With nothing left the caption falls back to 20.
    view.nextCaption = caption(QStringLiteral("次の"), rest > pageSize || rest == 0 ? pageSize : rest);
    view.previousEnabled = page > 0;
    view.nextEnabled = total > first + pageSize;
    return view;
}

} // namespace kovra::search_ope
