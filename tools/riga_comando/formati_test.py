#!/usr/bin/env python3
"""binario's machine-read outputs against their published shapes.

Over every case of the author-mistake corpus (tools/testdata/errori):
  - `check --json` validated against docs/schemi/compilazione.schema.json;
  - the model `view` puts in its page validated against
    docs/schemi/vista.schema.json;
  - `check --formato sarif` validated by the SARIF validator
    (@microsoft/sarif-multitool), when scripts/setup has installed it;
  - `check`'s text read into Neovim's quickfix list with the errorformat
    given in docs/editor.md, each entry's file, line, column and type
    checked against the case's atteso.txt.
And over the files compiled from the template: `dump --json` of each, with
and without --non-vuote, against docs/schemi/dump.schema.json, and the
model `dump --riepilogo --json` prints against docs/schemi/vista.schema.json;
and `orario --formato json` of the template, with either train model,
against docs/schemi/orario.schema.json.
Usage: formati_test.py BINARIO SOURCE_DIR. Exit 77 when jsonschema is missing.
"""
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

try:
    import jsonschema
except ImportError:
    print("python3-jsonschema non installato", file=sys.stderr)
    sys.exit(77)

BINARIO = sys.argv[1]
SORGENTI = pathlib.Path(sys.argv[2])
CORPUS = SORGENTI / "tools" / "testdata" / "errori"
MULTITOOL = [
    os.environ.get("BINARIO_SARIF_MULTITOOL", ""),
    "/opt/binario-npm/node_modules/@microsoft/sarif-multitool-linux/Sarif.Multitool",
]
NVIM = "/usr/bin/nvim"
TEMPO = 60

guasti = []


def guasto(caso, testo):
    guasti.append(f"{caso}: {testo}")


def esegui(args, **kw):
    return subprocess.run([BINARIO] + args, capture_output=True, timeout=TEMPO, **kw)


def leggi_schema(nome):
    s = json.loads((SORGENTI / "docs" / "schemi" / nome).read_text(encoding="utf-8"))
    jsonschema.Draft202012Validator.check_schema(s)
    return s


def schema(nome, *altri):
    """A validator for docs/schemi/NOME, the schemas it refers to among `altri`."""
    s = leggi_schema(nome)
    negozio = {a["$id"]: a for a in map(leggi_schema, altri)}
    return jsonschema.Draft202012Validator(s, resolver=jsonschema.RefResolver.from_schema(s, store=negozio))


def marcia_del_modello(radice, orario):
    """The template's fastest run and sections, against their schema."""
    d = radice / "modello"
    for modello in ([], ["--accelerazione", "0.5", "--decelerazione", "0.6"]):
        j = json.loads(esegui(["orario", "--dir", str(d), "--line", "Prova", "--train", "7", "--formato", "json"]
                              + modello, check=True).stdout)
        if len(j.get("tratte") or []) != 12 or not j.get("marcia"):
            guasto("orario", "%d tratte, %d punti" % (len(j.get("tratte") or []), len(j.get("marcia") or [])))
        for e in orario.iter_errors(j):
            guasto("orario", "JSON: " + e.message)


def modello_vista(radice, vista, dump):
    """The template's binary files decoded and its page's model, from those
    files, against their schemas."""
    d = radice / "modello"
    esegui(["export", "--dir", str(d), "--line", "Prova", "--train", "7"], check=True)
    esegui(["compile", "--dir", str(d), "--line", "Prova", "--train", "7"], check=True)
    m = json.loads(esegui(["dump", str(d / "Prova_7.sim"), "--riepilogo", "--json"], check=True).stdout)
    for e in vista.iter_errors(m):
        guasto("modello", "JSON della vista: " + e.message)
    for file, tipo in (("Prova_7.sim", "voci"), ("Prova_7.dat", "griglia"), ("Prova_linea.dat", "tracciato")):
        for extra in ([], ["--non-vuote"]):
            j = json.loads(esegui(["dump", str(d / file), "--json"] + extra, check=True).stdout)
            if j.get("tipo") != tipo or not j.get("record"):
                guasto(file, "dump --json: tipo %r, %d record" % (j.get("tipo"), len(j.get("record") or [])))
            for e in dump.iter_errors(j):
                guasto(file, "dump --json: " + e.message)


def modello_della_pagina(caso, d, radice, vista):
    """The model `view` writes into its page, against its schema."""
    pagina = radice / (caso + ".html")
    esegui(["view", "--dir", str(d), "--line", "Prova", "--train", "7", "--uscita", str(pagina)])
    testo = pagina.read_text(encoding="utf-8") if pagina.exists() else ""
    m = re.search(r'<script type="application/json" id="modello">(.*?)</script>', testo, re.S)
    if not m:
        guasto(caso, "view: nessun modello nella pagina")
        return
    for e in vista.iter_errors(json.loads(m.group(1))):
        guasto(caso, "JSON della vista: " + e.message)


def errorformat():
    """The errorformat line of docs/editor.md, as a user would copy it."""
    testo = (SORGENTI / "docs" / "editor.md").read_text(encoding="utf-8")
    m = re.search(r"^set errorformat=.*$", testo, re.M)
    if not m:
        raise SystemExit("docs/editor.md: nessuna riga 'set errorformat='")
    return m.group(0)


def attesi(caso):
    """(type, file, line, column) of each diagnostic atteso.txt lists with a place."""
    out = []
    for riga in (CORPUS / caso / "atteso.txt").read_text(encoding="utf-8").splitlines():
        parti = riga.split()
        tipo = "E" if parti[0] == "errore" else "W"
        luogo = parti[2] if parti[0] == "errore" else parti[1]
        file, linea, colonna = luogo.rsplit(":", 2)
        if int(linea) > 0:
            out.append((tipo, file, int(linea), int(colonna)))
    return out


def quickfix(file_uscita, dir_lavoro, efm):
    lua = dir_lavoro / "qf.lua"
    risultato = dir_lavoro / "qf.json"
    lua.write_text(
        "vim.cmd(" + json.dumps(efm) + ")\n"
        "vim.cmd('cgetfile ' .. vim.fn.fnameescape(" + json.dumps(str(file_uscita)) + "))\n"
        "local voci = {}\n"
        "for _, e in ipairs(vim.fn.getqflist()) do\n"
        "  if e.valid == 1 then\n"
        "    table.insert(voci, {file = vim.fn.bufname(e.bufnr), lnum = e.lnum, col = e.col, type = e.type})\n"
        "  end\n"
        "end\n"
        "vim.fn.writefile({vim.fn.json_encode(voci)}, " + json.dumps(str(risultato)) + ")\n"
        "vim.cmd('qa!')\n",
        encoding="utf-8")
    ambiente = dict(os.environ)
    for v in ("XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"):
        ambiente[v] = str(dir_lavoro)
    subprocess.run([NVIM, "--headless", "--clean", "-c", "luafile " + str(lua)], cwd=dir_lavoro,
                   env=ambiente, capture_output=True, timeout=TEMPO, check=True)
    return json.loads(risultato.read_text(encoding="utf-8"))


def sarif_valido(caso, percorso, dir_lavoro):
    strumento = next((m for m in MULTITOOL if m and os.access(m, os.X_OK)), None)
    if strumento is None:
        return False
    esito = dir_lavoro / "validazione.sarif"
    subprocess.run([strumento, "validate", str(percorso), "--output", str(esito), "--log", "ForceOverwrite"],
                   capture_output=True, timeout=TEMPO * 2, check=True)
    for run in json.loads(esito.read_text(encoding="utf-8-sig"))["runs"]:
        for r in run.get("results", []):
            if r.get("level") == "error":
                guasto(caso, "SARIF non valido: " + r["ruleId"] + " " + json.dumps(r["message"]))
    return True


def main():
    compilazione = schema("compilazione.schema.json")
    vista = schema("vista.schema.json", "compilazione.schema.json")
    dump = schema("dump.schema.json")
    efm = errorformat()
    sarif_validato = False
    casi = sorted(p.name for p in CORPUS.iterdir() if (p / "atteso.txt").exists())
    with tempfile.TemporaryDirectory() as radice:
        radice = pathlib.Path(radice)
        modello_vista(radice, vista, dump)
        marcia_del_modello(radice, schema("orario.schema.json"))
        for caso in casi:
            d = radice / caso
            shutil.copytree(CORPUS / caso, d)
            comune = ["check", "--dir", str(d), "--line", "Prova", "--train", "7"]

            j = json.loads(esegui(comune + ["--json"]).stdout)
            for e in compilazione.iter_errors(j):
                guasto(caso, "JSON: " + e.message)
            modello_della_pagina(caso, d, radice, vista)

            sarif = esegui(comune + ["--formato", "sarif"]).stdout
            percorso = radice / (caso + ".sarif")
            percorso.write_bytes(sarif)
            dati = json.loads(sarif)
            risultati = dati["runs"][0]["results"]
            if len(risultati) != len(j["errors"]) + len(j["warnings"]) + (1 if j["fatal"] else 0):
                guasto(caso, "SARIF: %d risultati" % len(risultati))
            sarif_validato |= sarif_valido(caso, percorso, radice)

            if os.path.exists(NVIM):
                testo = radice / (caso + ".txt")
                testo.write_bytes(esegui(comune).stderr)
                voci = quickfix(testo, d, efm)
                trovati = [(v["type"], pathlib.Path(v["file"]).name, v["lnum"], v["col"])
                           for v in voci if v["type"] in ("E", "W")]
                # A warning of the same cause as an earlier one is a note at
                # its place, under that one.
                previsti = attesi(caso)
                note = [(pathlib.Path(v["file"]).name, v["lnum"], v["col"]) for v in voci if v["type"] == "N"]
                for w in j["warnings"]:
                    if w.get("same_cause_as") is None:
                        continue
                    posto = (pathlib.Path(w["file"]).name, w["line"], w["column"])
                    if ("W",) + posto in previsti:
                        previsti.remove(("W",) + posto)
                    if posto not in note:
                        guasto(caso, "quickfix: nessuna nota a %r" % (posto,))
                if sorted(trovati) != sorted(previsti):
                    guasto(caso, "quickfix: %r invece di %r" % (trovati, previsti))
                for v in voci:
                    if v["type"] not in ("E", "W", "N") or v["col"] < 1 or v["lnum"] < 1:
                        guasto(caso, "quickfix: voce %r" % v)
    if not sarif_validato:
        print("SARIF: validatore non installato (scripts/setup), controllata solo la forma", file=sys.stderr)
    if not os.path.exists(NVIM):
        print("quickfix: Neovim non installato", file=sys.stderr)
    for g in guasti:
        print(g, file=sys.stderr)
    print("%d casi, %d guasti" % (len(casi), len(guasti)))
    return 1 if guasti else 0


if __name__ == "__main__":
    sys.exit(main())
