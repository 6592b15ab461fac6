// The web address a session shows to both people in a frame: how typed
// text becomes the stored address, and which stored addresses are safe to
// frame. Stored addresses come from the record, which either person's page
// (or anything else allowed to write it) may have set, so nothing is framed
// on trust.

/**
 * The address to store for what was typed, or null when nothing was typed
 * or it is no web address (a blank inside the host name, say): such an
 * address would be stored and shown to both people, yet frame nothing.
 * The scheme is recognised in any letter case, as browsers do, so
 * "HTTPS://host" is not turned into "https://HTTPS://host". A scheme other
 * than http(s) is taken for part of a host name.
 */
export function embeddableAddress(typed: string): string | null {
  const trimmed = typed.trim();
  if (trimmed === '') return null;
  const address = /^https?:\/\//i.test(trimmed) ? trimmed : `https://${trimmed}`;
  return webAddress(address)?.hostname ? address : null;
}

function webAddress(address: string): URL | null {
  try {
    const url = new URL(address);
    return url.protocol === 'https:' || url.protocol === 'http:' ? url : null;
  } catch {
    return null;
  }
}

/** The host name to show, or the address itself when it is no web address. */
export function hostNameOf(address: string): string {
  return webAddress(address)?.hostname || address;
}

/** A web address that may be opened in a browser window; null for anything else (a script address, say). */
export function openableAddress(address: string): string | null {
  return webAddress(address)?.href ?? null;
}

/**
 * A web address that may be framed beside this page. The frame allows
 * scripts and its own origin; a page of this page's own origin could use
 * both to lift its sandbox and reach the native bridge, so such addresses
 * are refused.
 */
export function frameableAddress(address: string, pageOrigin: string): string | null {
  const url = webAddress(address);
  return url && url.origin !== pageOrigin ? url.href : null;
}
