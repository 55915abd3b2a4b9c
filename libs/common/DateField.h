#pragma once

#include <QWidget>

class QCalendarWidget;
class QLineEdit;
class QToolButton;

namespace kovra::common {

// A date field: a line edit showing "yyyy/MM/dd" with a drop-down calendar (Japanese, weeks from
// Monday, no week numbers). It may be empty and is not validated while typing.
class DateField : public QWidget {
    Q_OBJECT

public:
    explicit DateField(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    void clear();
    QLineEdit* lineEdit() const { return m_edit; }
    QToolButton* calendarButton() const { return m_button; }
    // The calendar of the drop-down, for tests that pick a day.
    QCalendarWidget* calendar() const { return m_calendar; }

signals:
    // A day was picked in the calendar.
    void dateChosen();
    // The text field lost the focus.
    void focusLeft();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showCalendar();

    QLineEdit* m_edit = nullptr;
    QToolButton* m_button = nullptr;
    QWidget* m_popup = nullptr;
    QCalendarWidget* m_calendar = nullptr;
};

} // namespace kovra::common
