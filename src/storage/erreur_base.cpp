#include "storage/erreur_base.h"

#include <QDebug>

namespace {

struct Traduction
{
    const char *motif; // a piece of the server's or driver's text (compared without case)
    const char *phrase;
};

const Traduction Traductions[] = {
    {"Data too long", "Le texte saisi est trop long pour être enregistré: raccourcissez-le puis recommencez."},
    {"Duplicate entry", "Cette valeur est déjà enregistrée (un nom ou un numéro ne peut figurer qu'une fois): "
                        "choisissez-en une autre."},
    {"Out of range", "Le nombre saisi est trop grand pour être enregistré: vérifiez-le puis recommencez."},
    {"Incorrect string value", "Le texte saisi contient des caractères que la base de données ne peut pas "
                               "enregistrer: retirez-les puis recommencez."},
    {"foreign key", "Cet élément est encore utilisé ailleurs et ne peut pas être modifié ainsi."},
    {"Deadlock", "Un autre poste modifiait les mêmes données au même moment: recommencez l'opération."},
    {"Lock wait timeout", "Un autre poste modifiait les mêmes données au même moment: recommencez l'opération."},
    {"gone away", "La connexion au serveur de la base de données est perdue: vérifiez le serveur et le réseau, "
                  "puis recommencez."},
    {"Lost connection", "La connexion au serveur de la base de données est perdue: vérifiez le serveur et le "
                        "réseau, puis recommencez."},
    {"Can't connect", "Le serveur de la base de données ne répond pas: vérifiez qu'il est démarré et que le "
                      "réseau fonctionne, puis recommencez."},
    {"doesn't exist", "Une table de la base de données manque ou est endommagée: redémarrez le programme pour "
                      "qu'il la répare, puis recommencez."},
    {"crashed", "Une table de la base de données est endommagée: redémarrez le programme pour qu'il la répare, "
                "puis recommencez."},
};

// Marks of a text that comes from the driver or the server rather than from the program.
const char *const Marques_Driver[] = {"QMYSQL", "MySQL", "MariaDB", "Unable to", "SQL syntax", "Unknown column",
                                      "Table '", "Column '"};

} // namespace

QString Message_Erreur_Base(const QString &texteErreur)
{
    for (const Traduction &t : Traductions)
        if (texteErreur.contains(QLatin1String(t.motif), Qt::CaseInsensitive)) {
            qWarning().noquote() << "Erreur de la base de données:" << texteErreur;
            return QString::fromUtf8(t.phrase);
        }
    for (const char *m : Marques_Driver)
        if (texteErreur.contains(QLatin1String(m), Qt::CaseInsensitive)) {
            qWarning().noquote() << "Erreur de la base de données:" << texteErreur;
            return QStringLiteral("La base de données a refusé l'opération: recommencez; si l'erreur revient, "
                                  "redémarrez le programme ou le serveur.");
        }
    if (texteErreur.trimmed().isEmpty())
        return QStringLiteral("L'opération n'a pas pu être enregistrée: recommencez.");
    return texteErreur;
}
