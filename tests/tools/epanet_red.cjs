// Runs an EPANET network once (steady state) and prints the head loss of every pipe (m) and
// the pressure of every junction (m) as JSON.
// node epanet_red.cjs FOLDER_WITH_NODE_MODULES NETWORK.inp
const path = require('path');
const fs = require('fs');
const { Project, Workspace, NodeProperty, LinkProperty, CountType } = require(
  path.join(path.resolve(process.argv[2]), 'node_modules', 'epanet-js'));

(async () => {
  const ws = new Workspace();
  if (ws.loadModule) await ws.loadModule();
  const model = new Project(ws);
  ws.writeFile('red.inp', fs.readFileSync(process.argv[3], 'utf8'));
  model.open('red.inp', 'red.rpt', 'red.bin');
  model.solveH();
  const out = { links: {}, nodes: {} };
  for (let i = 1; i <= model.getCount(CountType.LinkCount); i++)
    out.links[model.getLinkId(i)] = model.getLinkValue(i, LinkProperty.Headloss);
  for (let i = 1; i <= model.getCount(CountType.NodeCount); i++)
    out.nodes[model.getNodeId(i)] = model.getNodeValue(i, NodeProperty.Pressure);
  model.close();
  process.stdout.write(JSON.stringify(out) + '\n');
})().catch((e) => {
  process.stderr.write(String(e && e.stack || e) + '\n');
  process.exit(1);
});
