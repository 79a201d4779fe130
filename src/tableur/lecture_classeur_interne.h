#pragma once
// The two file readers behind Lire_Classeur; each fills the workbook or sets a French error.

#include "tableur/classeur_lu.h"

bool Lire_Classeur_Xlsx(const QString &chemin, Classeur_Lu &classeur, QString &erreur);
bool Lire_Classeur_Xls(const QString &chemin, Classeur_Lu &classeur, QString &erreur);

// Places a cell's text, growing the rows as needed (ligne and colonne from 0).
void Poser_Cellule(Feuille_Lue &feuille, int ligne, int colonne, const QString &texte);
