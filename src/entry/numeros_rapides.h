#pragma once
// The quick-pick list's favourite numbers, kept in "Numeros_Rapides.ini" of the program folder:
// one section per slot, "[Numero1]" to "[Numero10]", each with the label "Nom" and the number
// "Num" written in pairs ("07 70 00 00 00"). A missing file is written with the six entries the
// program ships (the three operators, then three personal slots), so the shop can edit them.

#include <QString>
#include <QVector>

inline const QString Fichier_Numeros_Rapides = QStringLiteral("Numeros_Rapides.ini");
inline constexpr int Nombre_Max_Numeros_Rapides = 10;

struct Numero_Rapide
{
    int ID = 0;   // slot 1 to 10
    QString Nom;
    QString Num;  // in pairs
};

QVector<Numero_Rapide> Numeros_Rapides_Par_Defaut();
// The entries by slot; slots without a number are left out.
QVector<Numero_Rapide> Lire_Numeros_Rapides(const QString &dossierProgramme);
