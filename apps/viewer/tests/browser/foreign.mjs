// A page of another origin on the loopback: a site the user also has open,
// that turns on the viewer.
import http from 'node:http';

// Serves `html` at / from 127.0.0.1 on a port the system chooses.
export async function foreignSite(html) {
  const server = http.createServer((request, response) => {
    response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
    response.end(html);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((resolve) => { server.closeAllConnections(); server.close(resolve); }),
  };
}
