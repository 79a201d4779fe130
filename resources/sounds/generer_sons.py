#!/usr/bin/env python3
# Makes the program's own outcome sounds: short sine tones, 16-bit mono at 16 kHz, with a soft
# attack and release so they do not click. Run from this folder to rewrite the four files.
import math
import struct
import wave

TAUX = 16000


def tons(notes):
    """notes: (frequency in Hz, duration in s) pairs, played one after the other."""
    echantillons = []
    for frequence, duree in notes:
        n = int(TAUX * duree)
        bord = int(TAUX * 0.01)
        for i in range(n):
            enveloppe = min(1.0, i / bord, (n - i) / bord)
            valeur = 0.0 if frequence == 0 else math.sin(2 * math.pi * frequence * i / TAUX)
            echantillons.append(int(12000 * enveloppe * valeur))
    return echantillons


def ecrire(nom, notes):
    with wave.open(nom, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(TAUX)
        w.writeframes(b"".join(struct.pack("<h", e) for e in tons(notes)))


ecrire("Valide.Wav", [(880, 0.12)])
ecrire("Succes.Wav", [(660, 0.12), (880, 0.12), (1320, 0.2)])
ecrire("Echec.Wav", [(440, 0.18), (0, 0.05), (330, 0.18), (0, 0.05), (220, 0.3)])
ecrire("Credit.Wav", [(1046, 0.08), (0, 0.06), (1046, 0.08)])
