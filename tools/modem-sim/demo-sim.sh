# Starts the simulated devices for the demonstration and points the demo's ports at them.
# Meant to be sourced by the demo script, which defines ROOT, BUILD, DEMO, ini_set (writes an
# INI key only when absent) and SIM_PID (stopped on exit).
SIM_DIR=$DEMO/modems
mkdir -p "$SIM_DIR"
"$BUILD/modem-sim" --dossier "$SIM_DIR" --scenario "$ROOT/tools/modem-sim/demo.scenario" \
  >"$SIM_DIR/modem-sim.out" 2>&1 </dev/null &
SIM_PID=$!
for _ in $(seq 100); do
  grep -qx pret "$SIM_DIR/modem-sim.out" 2>/dev/null && break
  sleep 0.05
done
grep -qx pret "$SIM_DIR/modem-sim.out" || { echo "Les modems simulés n'ont pas démarré:" >&2; cat "$SIM_DIR/modem-sim.out" >&2; }
ini_set "$DEMO/Structure_Gros.ini" Parametres Mobilis 6
ini_set "$DEMO/Structure_Gros.ini" Parametres Djezzy 7
ini_set "$DEMO/Structure_Gros.ini" Parametres Ooredoo 5
ini_set "$DEMO/Structure_Gros.ini" Parametres Djezzy_Activation 8
ini_set "$DEMO/Structure_Gros.ini" Ports COM6 "$SIM_DIR/mobilis"
ini_set "$DEMO/Structure_Gros.ini" Ports COM7 "$SIM_DIR/djezzy"
ini_set "$DEMO/Structure_Gros.ini" Ports COM5 "$SIM_DIR/ooredoo"
ini_set "$DEMO/Structure_Gros.ini" Ports COM8 "$SIM_DIR/activation"
echo "Modems simulés dans $SIM_DIR (réglages en cours de route: echo 'djezzy.panne=silence' > $SIM_DIR/controle)"
