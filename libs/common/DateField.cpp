/*
 * Joins a line edit, an arrow button and a popup calendar into one date field. The button opens
 * the calendar on the typed date, and a picked day is written back as text before dateChosen goes
 * out. An event filter on the line edit reports when the focus leaves, except while the calendar
 * is open. The text is handed out as typed, so callers must check it.
 */
#include "libs/common/DateField.h"

#include "libs/common/FieldWidth.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovra::common {

namespace {
const QString kFormat = QStringLiteral("yyyy/MM/dd");
}

DateField::DateField(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_edit = new QLineEdit(this);
    fitWidthTo(m_edit, QStringLiteral("0000/00/00"));
    m_edit->installEventFilter(this);
    m_button = new QToolButton(this);
    m_button->setArrowType(Qt::DownArrow);
    // Clicking the arrow leaves the focus in the line edit, so opening the calendar doesn't count
    // as leaving the field.
    m_button->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_edit);
    layout->addWidget(m_button);
    layout->addStretch(1);
    // Focus given to the field as a whole lands in the line edit.
    setFocusProxy(m_edit);

    m_popup = new QWidget(this, Qt::Popup);
    auto* popupLayout = new QVBoxLayout(m_popup);
    popupLayout->setContentsMargins(0, 0, 0, 0);
    m_calendar = new QCalendarWidget(m_popup);
    m_calendar->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    popupLayout->addWidget(m_calendar);

    connect(m_button, &QToolButton::clicked, this, &DateField::showCalendar);
    connect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate date) {
        m_popup->hide();
        // The text is set before the signal, so a receiver that calls text() gets the new date.
        m_edit->setText(date.toString(kFormat));
        emit dateChosen();
    });
}

QString DateField::text() const
{
    return m_edit->text();
}

void DateField::setText(const QString& text)
{
    m_edit->setText(text);
}

void DateField::clear()
{
    m_edit->clear();
}

void DateField::showCalendar()
{
    // Only the part before the first blank counts: "2024/05/01 10:30" opens on 2024/05/01. An
    // empty or unreadable text opens on today.
    const QDate shown = QDate::fromString(m_edit->text().section(u' ', 0, 0), kFormat);
    m_calendar->setSelectedDate(shown.isValid() ? shown : QDate::currentDate());
    m_popup->move(m_edit->mapToGlobal(QPoint(0, m_edit->height())));
    m_popup->show();
}

bool DateField::eventFilter(QObject* watched, QEvent* event)
{
    // While the popup is visible, the lost focus belongs to the calendar and the user is still in
    // this field.
    if (watched == m_edit && event->type() == QEvent::FocusOut && !m_popup->isVisible())
        emit focusLeft();
    return QWidget::eventFilter(watched, event);
}

} // namespace kovra::common
