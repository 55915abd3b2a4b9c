/*
 * Lets the user enter a new choice of a free list or correct a stored one. Without a selected key
 * the constructor fills the item box for the current category and refills it whenever the category
 * changes; with one, both boxes are locked and readStored fills the dialog. Only readStored sets
 * m_stored, and its presence decides between adding and changing in reviewSave and save. m_items
 * matches the item box entry for entry, so the index of the box picks the ListItem.
 */
#include "libs/list_maintenance/ListItemDialog.h"

#include "libs/common/CodeCombo.h"
#include "libs/common/FieldWidth.h"

#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace kovra::list_maintenance {

namespace {
const common::DialogFrame kFrame{QSize(615, 167), QStringLiteral("任意リスト項目更新")};
// The widths of M_CODE.CODE and M_CODE.CODE_NAME: nothing longer is typed in.
constexpr int kCodeLength = 10;
constexpr int kNameLength = 255;

// `characters` sets only the visible width, measured in zeros. The limit on typing is set apart
// from it: the name box is 40 wide but takes 255 characters.
QLineEdit* entry(int characters, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    common::fitWidthTo(edit, QString(characters, u'0'));
    return edit;
}

// The first digit of a kind is its category, so a kind such as 105 gives "1". get_koumoku relies
// on the same rule when it matches the start of a definition's code.
QString categoryCodeOf(int kind)
{
    return QString::number(kind).left(1);
}
} // namespace

ListItemDialog::ListItemDialog(QWidget* parent, const QString& position, db::Connection& connection,
                               std::optional<ChoiceKey> selected)
    : MasterDialog(parent, kFrame, position)
    , m_data(connection)
    , m_selected(std::move(selected))
{
    m_category = new common::CodeCombo(this);
    m_item = new common::CodeCombo(this);
    m_code = entry(10, this);
    m_code->setMaxLength(kCodeLength);
    m_name = entry(40, this);
    m_name->setMaxLength(kNameLength);
    m_order = entry(10, this);

    addField(QStringLiteral("INFO_CD"), QStringLiteral("情報"), m_category);
    addField(QStringLiteral("KBN_CD"), QStringLiteral("項目名"), m_item);
    addField(QStringLiteral("CODE"), QStringLiteral("コード"), m_code);
    addField(QStringLiteral("CODE_NAME"), QStringLiteral("名称"), m_name);
    addField(QStringLiteral("ORDER_NO"), QStringLiteral("表示順"), m_order);
    focusFirstOn(saveButton());

    // The categories must be in the box first: select_info and readStored both ask it for the
    // current code.
    get_info();
    if (m_selected) {
        // A stored choice keeps its list: category and item only show it.
        m_category->setEnabled(false);
        m_item->setEnabled(false);
    } else {
        select_info();
        // Connected only when adding. When readStored moves the category box of a stored choice,
        // select_info must not run, since it would enable the locked item box again.
        on(m_category, &QComboBox::currentIndexChanged, [this] { select_info(); });
    }
}

void ListItemDialog::get_info()
{
    QList<QPair<QString, QString>> entries;
    // The qualified name is needed because this member hides the store's function of the same
    // name.
    for (const InfoCategory& category : list_maintenance::get_info(m_data))
        entries.append({category.code, category.name});
    m_category->setEntries(entries);
}

void ListItemDialog::select_info()
{
    // m_items is replaced before showItems copies it into the box; the steps after that depend on
    // the new list.
    m_items = get_koumoku(m_data, m_category->currentCode());
    showItems();
    m_item->setEnabled(!m_items.isEmpty());
    allowSaveWhenAnItemIsChosen();
}

// Keeps the order of m_items, which chosenItem relies on. The code of each entry is the kind as
// decimal text, the form that readStored uses to select it.
void ListItemDialog::showItems()
{
    QList<QPair<QString, QString>> entries;
    for (const ListItem& item : std::as_const(m_items))
        entries.append({QString::number(item.kind), item.caption});
    m_item->setEntries(entries);
}

// Has to follow each refill of the item box, as the answer depends on both the box and m_items.
void ListItemDialog::allowSaveWhenAnItemIsChosen()
{
    // A category whose list items are all switched off has nothing to add a choice to.
    const bool chosen = chosenItem().has_value();
    saveButton()->setEnabled(chosen);
    saveButton()->setToolTip(chosen
                                 ? QString()
                                 : QStringLiteral("この情報には使用中のリスト項目がないため追加できません。"
                                                  "リスト項目はシステム設定で使用にします。"));
}

bool ListItemDialog::readStored(db::Connection& connection, const QString&)
{
    if (!m_selected)
        return false;
    // Reads the choice afresh, so one deleted since the list was loaded leaves m_stored empty and
    // ends in false.
    m_stored = readChoice(connection, *m_selected);
    if (!m_stored)
        return false;
    m_category->selectCode(categoryCodeOf(m_stored->key.kind));
    m_items = get_koumoku(connection, m_category->currentCode());
    // A choice of a switched-off item can still be corrected: its own item is shown, though the
    // category no longer offers it, and the kind comes from the stored choice, never from the box.
    const bool offered = std::any_of(m_items.cbegin(), m_items.cend(),
                                     [&](const ListItem& item) { return item.kind == m_stored->key.kind; });
    // Added at the end of m_items before showItems runs, so that the box has an entry for
    // selectCode to find and the indexes still agree.
    if (!offered)
        m_items.append({m_stored->key.kind, m_stored->item});
    showItems();
    m_item->selectCode(QString::number(m_stored->key.kind));
    allowSaveWhenAnItemIsChosen();

    showStored(m_category, m_stored->category);
    showStored(m_item, m_stored->item);
    showStoredText(m_code, m_stored->key.code);
    showStoredText(m_name, m_stored->name);
    showStoredText(m_order, m_stored->order);
    return true;
}

// An empty box has the index -1 and gives nothing, as does an index beyond m_items.
std::optional<ListItem> ListItemDialog::chosenItem() const
{
    const int index = m_item->currentIndex();
    if (index < 0 || index >= m_items.size())
        return std::nullopt;
    return m_items.at(index);
}

ChoiceForm ListItemDialog::form() const
{
    return {m_code->text(), m_name->text(), m_order->text()};
}

ChoiceLabel ListItemDialog::label() const
{
    return {m_category->currentText(), m_item->currentText()};
}

QString ListItemDialog::enteredKey() const
{
    return m_code->text();
}

std::optional<QString> ListItemDialog::check(db::Connection&) const
{
    return check_list(form());
}

master::Review ListItemDialog::reviewSave(db::Connection& connection, const master::KeyedMaster&) const
{
    const QString code = m_code->text();
    if (!m_stored) {
        // value() throws when no item is chosen; allowSaveWhenAnItemIsChosen disables the save
        // button in that case.
        if (master::Refusal refusal = addRefusal(connection, label(), {chosenItem().value().kind, code}))
            return {refusal};
        return {std::nullopt, label().addQuestion(code)};
    }
    // Both codes go in, the stored one to name the row and the typed one because it may be new.
    // The question below names the stored code, which is the one the user knows from the list.
    if (master::Refusal refusal = changeRefusal(connection, label(), m_stored->key, code))
        return {refusal};
    return {std::nullopt, label().changeQuestion(m_stored->key.code)};
}

// The kind of a new choice comes from the item box, that of a stored one from m_stored, whatever
// the locked box shows.
master::Refusal ListItemDialog::save(db::Connection& connection) const
{
    if (!m_stored)
        return insertChoice(connection, label(), chosenItem().value(), form());
    return updateChoice(connection, label(), m_stored->key, form());
}

} // namespace kovra::list_maintenance
