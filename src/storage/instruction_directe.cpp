/*
 * Prepares and runs statements through the MySQL/MariaDB C API, on the handle behind a Qt QMYSQL
 * connection. Poignee extracts the handle, Peut_Lier admits the value types the binding below
 * handles, and Preparer creates the statement. Executer binds one QVariantList per run, turns each
 * value into a MYSQL_BIND, then drains any result rows. Valable checks that a kept statement still
 * belongs to the current handle before reuse; fermer releases it.
 */
#include "storage/instruction_directe.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDate>
#include <QSqlDriver>
#include <QTime>

#include <mysql.h>

#include <vector>

namespace {

// Shapes the error like the driver's own: a QMYSQL-prefixed text translated in the QMYSQLResult
// context, the client library's message, and its error number as the native code.
QSqlError erreur_instruction(MYSQL_STMT *s, const char *quoi)
{
    return QSqlError(QStringLiteral("QMYSQL: ") + QCoreApplication::translate("QMYSQLResult", quoi),
                     QString::fromUtf8(mysql_stmt_error(s)), QSqlError::StatementError,
                     QString::number(mysql_stmt_errno(s)));
}

// Qt's driver sends these as SQL NULL (a null text or byte array included).
bool est_nul(const QVariant &v)
{
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString *>(v.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray *>(v.constData())->isNull();
    case QMetaType::QDate:
        return static_cast<const QDate *>(v.constData())->isNull();
    case QMetaType::QTime:
        // Any invalid time, null or not, is bound as NULL.
        return !static_cast<const QTime *>(v.constData())->isValid();
    default:
        return false;
    }
}

// The value is read where the QVariant holds it, as Qt's driver does.
void lier_nombre(MYSQL_BIND &l, enum_field_types type, void *donnee, unsigned long taille, bool non_signe)
{
    // The buffer points straight into the QVariant's storage, so that value must stay alive
    // through mysql_stmt_execute. Executer keeps it alive by holding the caller's list by
    // reference.
    l.buffer_type = type;
    l.buffer = donnee;
    l.buffer_length = taille;
    l.is_unsigned = non_signe;
}

void lier_temps(MYSQL_BIND &l, MYSQL_TIME &t, enum_field_types type, enum_mysql_timestamp_type genre)
{
    // t must outlive the execute; Executer keeps one MYSQL_TIME per value in a vector that is
    // never resized.
    t.time_type = genre;
    l.buffer_type = type;
    l.buffer = &t;
    l.buffer_length = sizeof(MYSQL_TIME);
}

} // namespace

Instruction_Directe::~Instruction_Directe()
{
    fermer();
}

st_mysql *Instruction_Directe::Poignee(const QSqlDatabase &db)
{
    const QSqlDriver *pilote = db.driver();
    if (!pilote || !db.isOpen())
        return nullptr;
    const QVariant h = pilote->handle();
    // Qt names the handle's type "st_mysql*" or "MYSQL*" depending on its version.
    if (!h.isValid() || (qstrcmp(h.typeName(), "st_mysql*") != 0 && qstrcmp(h.typeName(), "MYSQL*") != 0))
        return nullptr;
    // The QVariant holds a MYSQL pointer, so its data is read as a pointer to that pointer.
    return *static_cast<MYSQL *const *>(h.constData());
}

bool Instruction_Directe::Peut_Lier(const QVariantList &valeurs)
{
    for (const QVariant &v : valeurs)
        switch (v.typeId()) {
        // An invalid QVariant is accepted; Executer binds it as a null string. Any type not
        // listed, such as a QDateTime, refuses the whole list.
        case QMetaType::UnknownType:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
        case QMetaType::Double:
        case QMetaType::QString:
        case QMetaType::QByteArray:
        case QMetaType::QDate:
        case QMetaType::QTime:
            break;
        default:
            return false;
        }
    return true;
}

bool Instruction_Directe::Valable(st_mysql *poignee) const
{
    // The client library unhooks a statement from a handle it closes or reconnects.
    return m_instruction && poignee && m_poignee == poignee && m_instruction->mysql == poignee;
}

bool Instruction_Directe::Preparer(st_mysql *poignee, const QString &sql, QSqlError *erreur)
{
    // Any earlier statement is closed first, so one object holds at most one prepared statement.
    fermer();
    m_instruction = mysql_stmt_init(poignee);
    if (!m_instruction) {
        *erreur = QSqlError(QStringLiteral("QMYSQL: Unable to prepare statement"), QString::fromUtf8(mysql_error(poignee)),
                            QSqlError::StatementError, QString::number(mysql_errno(poignee)));
        return false;
    }
    const QByteArray texte = sql.toUtf8();
    if (mysql_stmt_prepare(m_instruction, texte.constData(), static_cast<unsigned long>(texte.size())) != 0) {
        *erreur = erreur_instruction(m_instruction, "Unable to prepare statement");
        // After a failed prepare the statement is closed and m_poignee stays null, so Valable
        // returns false.
        fermer();
        return false;
    }
    m_poignee = poignee;
    return true;
}

qint64 Instruction_Directe::Id_Insere() const
{
    return m_instruction ? qint64(mysql_stmt_insert_id(m_instruction)) : 0;
}

qint64 Instruction_Directe::Lignes_Touchees() const
{
    return m_instruction ? qint64(mysql_stmt_affected_rows(m_instruction)) : 0;
}

int Instruction_Directe::Nombre_Parametres() const
{
    // -1 means nothing is prepared, as distinct from a prepared statement with no parameters.
    return m_instruction ? int(mysql_stmt_param_count(m_instruction)) : -1;
}

bool Instruction_Directe::Executer(const QVariantList &valeurs, QSqlError *erreur)
{
    const qsizetype n = valeurs.size();
    const auto taille = static_cast<size_t>(n);
    // All per-value storage is sized up front and never grows, because the binds keep raw pointers
    // into nuls, octets and temps that a reallocation would invalidate.
    std::vector<MYSQL_BIND> liens(taille, MYSQL_BIND{});
    std::vector<my_bool> nuls(taille);
    std::vector<QByteArray> octets(taille);
    std::vector<MYSQL_TIME> temps(taille, MYSQL_TIME{});
    for (qsizetype i = 0; i < n; ++i) {
        const QVariant &v = valeurs.at(i);
        MYSQL_BIND &l = liens[size_t(i)];
        nuls[size_t(i)] = est_nul(v);
        l.is_null = &nuls[size_t(i)];
        // const_cast only because MYSQL_BIND takes a non-const buffer; a parameter's buffer is
        // read, not written.
        void *donnee = const_cast<void *>(v.constData());
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
            // Int and UInt both use the four-byte LONG type; is_unsigned tells the server how to
            // read the bits, so a UInt of 4000000000 stays positive.
            lier_nombre(l, MYSQL_TYPE_LONG, donnee, sizeof(int), v.typeId() == QMetaType::UInt);
            break;
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            lier_nombre(l, MYSQL_TYPE_LONGLONG, donnee, sizeof(qint64), v.typeId() == QMetaType::ULongLong);
            break;
        case QMetaType::Bool:
            lier_nombre(l, MYSQL_TYPE_TINY, donnee, sizeof(bool), false);
            break;
        case QMetaType::Double:
            lier_nombre(l, MYSQL_TYPE_DOUBLE, donnee, sizeof(double), false);
            break;
        case QMetaType::QDate: {
            const QDate d = v.toDate();
            MYSQL_TIME &t = temps[size_t(i)];
            t.year = unsigned(d.year());
            t.month = unsigned(d.month());
            t.day = unsigned(d.day());
            lier_temps(l, t, MYSQL_TYPE_DATE, MYSQL_TIMESTAMP_DATE);
            break;
        }
        case QMetaType::QTime: {
            const QTime h = v.toTime();
            MYSQL_TIME &t = temps[size_t(i)];
            t.hour = unsigned(h.hour());
            t.minute = unsigned(h.minute());
            t.second = unsigned(h.second());
            // MYSQL_TIME counts fractions in microseconds: 250 ms becomes 250000.
            t.second_part = static_cast<unsigned long>(h.msec()) * 1000;
            lier_temps(l, t, MYSQL_TYPE_TIME, MYSQL_TIMESTAMP_TIME);
            break;
        }
        case QMetaType::QByteArray:
            // The bytes are copied into octets so the buffer lives until the execute below. A null
            // array already has is_null set, so its empty buffer is not read.
            octets[size_t(i)] = v.toByteArray();
            l.buffer_type = MYSQL_TYPE_BLOB;
            l.buffer = const_cast<char *>(octets[size_t(i)].constData());
            l.buffer_length = static_cast<unsigned long>(octets[size_t(i)].size());
            break;
        default: // text, and a value of no type (always null)
            // Text is sent as UTF-8, which the QVariant's own QString storage is not, hence the
            // converted copy kept in octets.
            octets[size_t(i)] = v.toString().toUtf8();
            l.buffer_type = MYSQL_TYPE_STRING;
            l.buffer = const_cast<char *>(octets[size_t(i)].constData());
            l.buffer_length = static_cast<unsigned long>(octets[size_t(i)].size());
            break;
        }
    }
    // With no values nothing is bound, matching a statement that has no parameters.
    if (n > 0 && mysql_stmt_bind_param(m_instruction, liens.data()) != 0) {
        *erreur = erreur_instruction(m_instruction, "Unable to bind value");
        return false;
    }
    if (mysql_stmt_execute(m_instruction) != 0) {
        *erreur = erreur_instruction(m_instruction, "Unable to execute statement");
        return false;
    }
    // Rows nobody reads still have to leave the connection before its next command.
    if (mysql_stmt_field_count(m_instruction) > 0) {
        const bool lues = mysql_stmt_store_result(m_instruction) == 0;
        // The result is freed even when storing it failed, before the error is reported.
        mysql_stmt_free_result(m_instruction);
        if (!lues) {
            *erreur = erreur_instruction(m_instruction, "Unable to store statement results");
            return false;
        }
    }
    return true;
}

void Instruction_Directe::fermer()
{
    if (m_instruction)
        mysql_stmt_close(m_instruction);
    m_instruction = nullptr;
    m_poignee = nullptr;
}
