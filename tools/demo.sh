#!/usr/bin/env bash
# Prepares demo/ as a program folder (executable, settings, simulated devices, own database
# on its own port) and starts the program there. Called by "./run.sh demo" after the build.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$ROOT/build
DEMO=$ROOT/demo
DEMO_PORT=${KORVANE_DEMO_PORT:-33071}
DEMO_USER=DEMO
DEMO_PASSWORD=demo1234

# "reset": stop the demo's database server (left running when the program was killed) and
# remove the demo folder, so that the next "./run.sh demo" starts afresh.
if [[ ${1:-} == reset ]]; then
  pid_file=$DEMO/mysql/mariadbd.pid
  if [[ -f $pid_file ]]; then
    pid=$(cat "$pid_file")
    if [[ -r /proc/$pid/cmdline ]] && tr '\0' ' ' <"/proc/$pid/cmdline" | grep -q -- "--datadir=$DEMO/mysql/data"; then
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 100); do [[ -e /proc/$pid ]] || break; sleep 0.1; done
    fi
  fi
  rm -rf "$DEMO"
  echo "Démonstration remise à zéro: $DEMO supprimé."
  exit 0
fi

XVFB_PID=
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} && ${QT_QPA_PLATFORM:-} != offscreen ]]; then
  if ! command -v Xvfb >/dev/null; then
    echo "Aucun affichage graphique: installez l'écran virtuel (apt-get install -y xvfb) puis relancez ./run.sh demo" >&2
    exit 1
  fi
  n=99
  while [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$n ]] && break; sleep 0.1; done
  export DISPLAY=:$n
  echo "Aucun affichage graphique: écran virtuel Xvfb sur $DISPLAY (capture: DISPLAY=$DISPLAY import -window root capture.png)"
fi

mkdir -p "$DEMO"
cp -f "$BUILD/korvane-gros" "$DEMO/korvane-gros"

ini_set() { # file section key value: only when absent, so the user's own changes stay
  "$BUILD/korvane-demo-setup" ini "$@"
}
ini_set "$DEMO/Parametre_Gros.ini" Base Port "$DEMO_PORT"
ini_set "$DEMO/Structure_Gros.ini" Login UserName "$DEMO_USER"
SIM_PID=
cleanup() {
  [[ -n $SIM_PID ]] && kill "$SIM_PID" 2>/dev/null
  [[ -n $XVFB_PID ]] && kill "$XVFB_PID" 2>/dev/null
  true
}
trap cleanup EXIT

if [[ -x $BUILD/modem-sim ]]; then
  # shellcheck source=/dev/null
  source "$ROOT/tools/modem-sim/demo-sim.sh"
fi

echo "Préparation de la base de données de démonstration (port $DEMO_PORT)..."
"$BUILD/korvane-demo-setup" base "$DEMO" "$DEMO_USER" "$DEMO_PASSWORD"

echo
echo "Korvane Gros démarre dans $DEMO"
echo "  Nom d'utilisateur : $DEMO_USER"
echo "  Mot de passe      : $DEMO_PASSWORD"
echo "  Client enregistré : CLIENT DEMO, 07 70 12 34 56 (Djezzy)"
echo "  Arrêt: menu > Quitter (ou fermer la fenêtre); remise à zéro: ./run.sh demo reset"
echo
cd "$DEMO"
"$DEMO/korvane-gros"
