/*
 * Adds one patient over a connection opened in the constructor's initializer list. A click on the
 * save button runs the input check, the key refusal, the question and the insert in that order. A
 * failure or refusal at one of these steps shows its message and returns, so the dialog stays open
 * for correction.
 */
#include "libs/patient_master/PatientAddDialog.h"

#include "db/Connection.h"
#include "libs/common/Prompter.h"

#include <QPushButton>

namespace kovra::patient_master {

namespace {

std::unique_ptr<db::Connection> openData(const common::ScreenParams& params)
{
    return db::Connection::open(params.connectionString);
}

} // namespace

PatientAddDialog::PatientAddDialog(QWidget* owner, const common::ScreenParams& params)
    : PatientDialog(owner, params.position)
    , m_data(openData(params))
{
    // However the dialog closes (saved, "閉じる" or a failure), its connection closes with it.
    connect(this, &QDialog::finished, this, &PatientAddDialog::closeConnection);
    on(saveButton(), &QPushButton::clicked, [this] { sub_new_insert(); });
}

// Defined here, where db::Connection is a complete type, as the unique_ptr member needs to delete
// it.
PatientAddDialog::~PatientAddDialog() = default;

void PatientAddDialog::sub_new_insert()
{
    auto& prompter = common::prompter();
    if (const auto failure = check(*m_data)) {
        prompter.error(QStringLiteral("入力エラー"), *failure);
        return;
    }
    const QString key = enteredKey();
    const master::KeyedMaster& master = patientFromSurgery();
    // Comes before the question, so the user isn't asked to confirm an ID that is then refused.
    if (const master::Refusal refusal = master::addRefusal(*m_data, master, key)) {
        prompter.error(QStringLiteral("エラー"), *refusal);
        return;
    }
    if (!prompter.ask(QStringLiteral("確認"), master.addQuestion(key), common::Answers::YesNo))
        return;
    if (const master::Refusal refusal = save(*m_data)) {
        prompter.error(QStringLiteral("エラー"), *refusal);
        return;
    }
    close();
}

master::Refusal PatientAddDialog::save(db::Connection& connection) const
{
    // Unlike the base class's save, this one doesn't look at storedKey() and only inserts.
    return insertPatient(connection, form(), patientFromSurgery());
}

void PatientAddDialog::closeConnection()
{
    if (m_data)
        m_data->rollbackAndClose();
}

} // namespace kovra::patient_master
