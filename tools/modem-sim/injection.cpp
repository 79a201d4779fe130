/*
 * Keeps the lines queued for later moments of a dialogue and hands each out once;
 * Moment_Du_Rapport tells which moment a USSD report stands for.
 */
#include "injection.h"

bool Injections::Ajouter(const QString &valeur, Moment_Injection *moment, QByteArray *ligne, QString *erreur)
{
    static const struct { const char *nom; Moment_Injection m; } moments[] = {
        {"maintenant", Moment_Injection::Maintenant}, {"menu", Moment_Injection::Menu},
        {"final", Moment_Injection::Final}, {"solde", Moment_Injection::Solde}};
    const int deux_points = valeur.indexOf(QLatin1Char(':'));
    const QString nom = valeur.left(deux_points);
    *ligne = deux_points < 0 ? QByteArray() : valeur.mid(deux_points + 1).toLatin1();
    for (const auto &m : moments) {
        if (nom != QLatin1String(m.nom))
            continue;
        if (ligne->isEmpty()) {
            *erreur = QStringLiteral("ligne vide: ") + valeur;
            return false;
        }
        *moment = m.m;
        // A "maintenant" line is not stored: the caller gets it through moment and ligne to send
        // at once.
        if (m.m != Moment_Injection::Maintenant)
            m_lignes.append({m.m, *ligne});
        return true;
    }
    *erreur = QStringLiteral("moment inconnu (maintenant, menu, final, solde): ") + valeur;
    return false;
}

QList<QByteArray> Injections::Prendre(Moment_Injection moment)
{
    QList<QByteArray> pris;
    for (auto it = m_lignes.begin(); it != m_lignes.end();) {
        if (it->first == moment) {
            pris << it->second;
            it = m_lignes.erase(it);
        } else {
            ++it;
        }
    }
    return pris;
}

Moment_Injection Moment_Du_Rapport(const QString &code_dialogue, int statut)
{
    const QString c = code_dialogue.toUpper();
    // A listed prefix marks a balance report whatever the status; otherwise status 1 means a menu
    // and anything else the final text.
    for (const char *solde : {"*766#", "*700#", "*200*", "*632*"})
        if (c.startsWith(QLatin1String(solde)))
            return Moment_Injection::Solde;
    return statut == 1 ? Moment_Injection::Menu : Moment_Injection::Final;
}
