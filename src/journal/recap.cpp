#include "journal/recap.h"

#include "storage/sql.h"

#include <QSqlQuery>

#include <cmath>

namespace {

QString grouper(qint64 n)
{
    const QString chiffres = QString::number(n < 0 ? -n : n);
    QString out;
    const qsizetype l = chiffres.size();
    for (qsizetype i = 0; i < l; ++i) {
        if (i > 0 && (l - i) % 3 == 0)
            out.append(QLatin1Char(' '));
        out.append(chiffres.at(i));
    }
    return n < 0 ? QLatin1Char('-') + out : out;
}

QString partie(const QString &debut, double valeur)
{
    const QString texte = Formater_Nombre_Recap(valeur);
    if (texte == QLatin1String("0"))
        return QString();
    return debut + texte + QStringLiteral(" DA");
}

} // namespace

Recap_Journal Calculer_Recap(QSqlDatabase db, const QString &condition, const QVariantList &valeurs)
{
    // Each of the eight sub-selects repeats the condition, so its values are bound eight times.
    auto somme = [&](const QString &colonne, int status) {
        return QStringLiteral("((SELECT COALESCE(SUM(%1), 0) FROM transfert_table WHERE Status=%2 AND (%3))"
                              "+(SELECT COALESCE(SUM(%1), 0) FROM transfert_archive_table WHERE Status=%2 AND (%3)))")
            .arg(colonne, QString::number(status), condition);
    };
    const QString sql = QStringLiteral("SELECT ") + somme(QStringLiteral("Montant_Transfert"), 2)
        + QStringLiteral(" AS ENVOYE, ") + somme(QStringLiteral("Supplement"), 2)
        + QStringLiteral(" AS SUPPLEMENT, ") + somme(QStringLiteral("Montant_Transfert"), 4)
        + QStringLiteral(" AS RECU, ") + somme(QStringLiteral("Montant_Transfert"), 5) + QStringLiteral(" AS MANQUE");
    QVariantList tous;
    for (int i = 0; i < 8; ++i)
        tous += valeurs;
    bool ok = false;
    QSqlQuery q = Executer_Requete(db, sql, tous, nullptr, &ok);
    Recap_Journal r;
    if (!ok || !q.next())
        return r;
    auto lire = [&](int i) {
        bool lu = false;
        const double v = q.value(i).toDouble(&lu);
        return lu ? v : 0.0;
    };
    r.Envoye = lire(0);
    r.Supplement = lire(1);
    r.Recu = lire(2);
    r.Manque = lire(3);
    return r;
}

Recap_Journal Calculer_Recap_Du_Jour(QSqlDatabase db, const QDate &jour)
{
    return Calculer_Recap(db, QStringLiteral("Date=?"), {jour});
}

QString Formater_Nombre_Recap(double valeur)
{
    return grouper(qint64(std::llround(valeur)));
}

QString Texte_Recap(int nombreOperations, const Recap_Journal &recap)
{
    return grouper(nombreOperations) + QStringLiteral(" Opérations ")
        + partie(QStringLiteral(" Crédit envoyé: "), recap.Envoye)
        + partie(QStringLiteral(" Supplément: "), recap.Supplement)
        + partie(QStringLiteral(" Crédit reçu: "), recap.Recu)
        + partie(QStringLiteral(" Manque: "), recap.Manque);
}
