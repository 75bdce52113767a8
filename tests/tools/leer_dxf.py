"""Opens DXF files with ezdxf, audits them and prints what a CAD reader finds, as JSON.

For each file given: the audit's errors, the header's version, units and extents, the layers,
the count of entities by kind and the texts with their escapes decoded.
"""
import json
import sys

import ezdxf
from ezdxf.lldxf.encoding import decode_dxf_unicode

salida = []
for ruta in sys.argv[1:]:
    doc = ezdxf.readfile(ruta)
    auditor = doc.audit()
    cuenta = {}
    textos = []
    for e in doc.modelspace():
        cuenta[e.dxftype()] = cuenta.get(e.dxftype(), 0) + 1
        if e.dxftype() == "TEXT":
            textos.append(decode_dxf_unicode(e.dxf.text))
    salida.append({
        "archivo": ruta,
        "errores": [str(err.message) for err in auditor.errors],
        "version": doc.dxfversion,
        "unidades": doc.header.get("$INSUNITS", 0),
        "extmax": list(doc.header.get("$EXTMAX", (0, 0, 0)))[:2],
        "capas": [capa.dxf.name for capa in doc.layers],
        "entidades": cuenta,
        "textos": textos,
    })
print(json.dumps(salida, ensure_ascii=False))
