/*
 * Keeps one process-wide offset between this station's clock and the database server's. It is
 * measured by reading the server's NOW(3) and comparing it with the midpoint of the station clock
 * taken before and after the query. Maintenant adds the offset to the station clock, which tests
 * can replace through Definir_Horloge_Poste. The offset and its measured flag are atomics; the
 * replaceable clock sits behind a mutex.
 */
#include "storage/horloge_serveur.h"

#include "storage/erreur_base.h"

#include <QSqlQuery>

#include <atomic>
#include <mutex>

namespace {

std::atomic<qint64> g_decalage {0};
std::atomic<bool> g_mesure {false};
std::mutex g_verrouHorloge;
std::function<QDateTime()> g_horlogePoste;

QDateTime horlogePoste()
{
    std::lock_guard<std::mutex> verrou(g_verrouHorloge);
    return g_horlogePoste ? g_horlogePoste() : QDateTime::currentDateTime();
}

} // namespace

namespace Horloge_Serveur {

QDateTime Maintenant()
{
    return horlogePoste().addMSecs(g_decalage.load());
}

QDate Aujourdhui()
{
    return Maintenant().date();
}

qint64 Decalage_Ms()
{
    return g_decalage.load();
}

bool Mesure()
{
    return g_mesure.load();
}

bool Mesurer(QSqlDatabase db, QString *erreur)
{
    QSqlQuery q(db);
    const QDateTime avant = horlogePoste();
    // The server's local time, as its NOW() stamps the rows.
    if (!q.exec(QStringLiteral("SELECT DATE_FORMAT(NOW(3), '%Y-%m-%d %H:%i:%s.%f')")) || !q.next()) {
        if (erreur)
            *erreur = Texte_Erreur_Base(q.lastError(), db.isOpen());
        return false;
    }
    const QDateTime apres = horlogePoste();
    const QDateTime serveur =
        QDateTime::fromString(q.value(0).toString().left(23), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    // An unparsable answer returns false without setting erreur, and leaves the offset and the
    // flag as they were.
    if (!serveur.isValid())
        return false;
    // The server's answer is placed at the middle of the round trip. Example: station 10:00:00.000
    // before and 10:00:00.200 after, server 10:05:00.100: midpoint 10:00:00.100, offset 300000 ms.
    const qint64 milieu = avant.toMSecsSinceEpoch() + (apres.toMSecsSinceEpoch() - avant.toMSecsSinceEpoch()) / 2;
    g_decalage = serveur.toMSecsSinceEpoch() - milieu;
    g_mesure = true;
    return true;
}

QString Decalage_En_Mots(qint64 decalageMs)
{
    // Rounded to the nearest minute: 3929999 ms gives (3929999+30000)/60000 = 65 minutes, shown as
    // "1 h 5 min". Hours wrap at 24 once whole days are counted.
    const qint64 minutesTotal = (qAbs(decalageMs) + 30000) / 60000;
    const qint64 jours = minutesTotal / (24 * 60);
    const qint64 heures = (minutesTotal / 60) % 24;
    const qint64 minutes = minutesTotal % 60;
    QStringList parties;
    if (jours > 0)
        parties << (jours == 1 ? QStringLiteral("1 jour") : QStringLiteral("%1 jours").arg(jours));
    if (heures > 0)
        parties << QStringLiteral("%1 h").arg(heures);
    // An offset under 30 seconds would leave the list empty, so it reads "0 min".
    if (minutes > 0 || parties.isEmpty())
        parties << QStringLiteral("%1 min").arg(minutes);
    // The server ahead of the station: the station is late.
    return parties.join(QLatin1Char(' ')) + (decalageMs > 0 ? QStringLiteral(" de retard") : QStringLiteral(" d'avance"));
}

bool Poste_Decale(QString *texte)
{
    const qint64 d = g_decalage.load();
    // Nothing is reported before a measurement, or at exactly the threshold; only an offset
    // strictly beyond two minutes either way counts.
    if (!g_mesure.load() || qAbs(d) <= Seuil_Decalage_Ms)
        return false;
    if (texte)
        *texte = QStringLiteral("L'horloge de ce poste a %1 sur celle du serveur de la base de données (heure du "
                                "serveur: %2). Le programme enregistre l'heure du serveur, mais réglez l'horloge de "
                                "ce poste (date, heure et fuseau horaire).")
                     .arg(Decalage_En_Mots(d), Maintenant().toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    return true;
}

void Definir_Horloge_Poste(std::function<QDateTime()> horloge)
{
    std::lock_guard<std::mutex> verrou(g_verrouHorloge);
    g_horlogePoste = std::move(horloge);
}

// Any clock set by Definir_Horloge_Poste stays in place.
void Oublier()
{
    g_decalage = 0;
    g_mesure = false;
}

} // namespace Horloge_Serveur
