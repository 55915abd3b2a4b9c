#pragma once

#include <QPlainTextEdit>
#include <limits>

namespace kovra::common {

// A multi-line text box that, like a line edit's maxLength, takes no more characters than its
// column holds: what goes beyond is cut from the end of the text just typed or pasted.
class LimitedTextEdit : public QPlainTextEdit {
    Q_OBJECT
    Q_PROPERTY(int maxLength READ maxLength WRITE setMaxLength)

public:
    explicit LimitedTextEdit(QWidget* parent = nullptr);

    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length);

private:
    void cutExcess();

    int m_maxLength = std::numeric_limits<int>::max();
    int m_lastChangeEnd = 0;
    bool m_cutting = false;
};

} // namespace kovra::common
