// The deployment's catalog of known tools, fetched from tavrel-cloud as the
// signed-in user when a candidate's monitor starts and handed to the native
// check with every look.
import { settings } from '../lib/settings';

export const KNOWN_TOOLS_PATH = '/v1/catalog/knownTools';

/** Until the catalog arrives, the native check still finds overlays and the machine's own signals. */
export const NO_CATALOG = { version: 'none', tools: [] } as const;

export type FetchKnownTools = () => Promise<unknown>;

interface KnownToolsOptions {
  idToken: () => Promise<string>;
  baseUrl?: string;
  fetch?: typeof fetch;
}

export function knownToolsClient({ idToken, baseUrl = settings.functionsBaseUrl, fetch: send = fetch }: KnownToolsOptions): FetchKnownTools {
  const origin = new URL(baseUrl).origin;
  return async () => {
    const response = await send(`${origin}${KNOWN_TOOLS_PATH}`, { headers: { Authorization: `Bearer ${await idToken()}` } });
    if (!response.ok) throw new Error(`the catalog of known tools answered ${response.status}`);
    return (await response.json()) as unknown;
  };
}
