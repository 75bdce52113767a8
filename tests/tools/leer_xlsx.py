"""Prints the first worksheet of an .xlsx as tab-separated rows: the stored value of every cell
(a formula's cached value, a shared string's text), as a reader that does not recalculate sees it.

python3 leer_xlsx.py LIBRO.xlsx
"""
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

NS = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}


def columna(ref):
    n = 0
    for ch in re.match(r"[A-Z]+", ref).group(0):
        n = n * 26 + ord(ch) - 64
    return n - 1


with zipfile.ZipFile(sys.argv[1]) as z:
    compartidos = []
    if "xl/sharedStrings.xml" in z.namelist():
        for si in ET.fromstring(z.read("xl/sharedStrings.xml")).findall("m:si", NS):
            compartidos.append("".join(t.text or "" for t in si.iter("{%s}t" % NS["m"])))
    libro = ET.fromstring(z.read("xl/workbook.xml"))
    hoja = libro.find("m:sheets/m:sheet", NS).get("name")
    print("#" + hoja)
    datos = ET.fromstring(z.read("xl/worksheets/sheet1.xml"))
    for fila in datos.findall("m:sheetData/m:row", NS):
        celdas = []
        for c in fila.findall("m:c", NS):
            i = columna(c.get("r"))
            while len(celdas) < i:
                celdas.append("")
            v = c.find("m:v", NS)
            texto = v.text if v is not None else ""
            if c.get("t") == "s":
                texto = compartidos[int(texto)]
            elif c.get("t") == "inlineStr":
                texto = "".join(t.text or "" for t in c.iter("{%s}t" % NS["m"]))
            celdas.append(texto)
        print("\t".join(celdas))
