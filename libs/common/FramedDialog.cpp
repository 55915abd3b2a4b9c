/*
 * Builds the common dialog frame and ends the dialog when a handler fails.
 */
#include "libs/common/FramedDialog.h"

#include "libs/common/Appearance.h"
#include "libs/common/Screen.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kovra::common {

FramedDialog::FramedDialog(QWidget* owner, const DialogFrame& frame, const QPoint& position,
                           Qt::WindowModality modality)
    : QDialog(owner)
{
    // The dialog must be created with new, as closing it deletes it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(modality);
    setWindowTitle(kWindowTitle);
    setFixedSize(frame.size);
    move(position);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 4);
    m_band = makeTitleBand(frame.band, this);
    m_layout->addWidget(m_band);
}

// The text is shown first, because closing also schedules the dialog's deletion.
void FramedDialog::fail(const QString& failureText)
{
    showFailure(failureText);
    close();
}

// Turns the exception caught by guard into text, then calls the virtual fail, so a subclass's own
// failure step applies.
void FramedDialog::failWith(std::exception_ptr failure)
{
    fail(describeFailure(failure));
}

} // namespace kovra::common
