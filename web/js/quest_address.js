// Which addresses ?quest= may name: a relative address on the page's own
// site only, so that a shared link cannot make the page fetch a quest from
// elsewhere (another origin, a data: or blob: address).

// The address resolved against the page's, or null when it is refused.
export function questAddress(address, base) {
  const text = String(address).trim();
  // A scheme, or an address of another host ("//host", "\\host").
  if (!text || /^[a-z][a-z0-9+.-]*:/i.test(text) || /^[/\\]{2}/.test(text)) return null;
  let url;
  try {
    url = new URL(text, base);
  } catch {
    return null;
  }
  const page = new URL(base);
  return url.origin === page.origin && /^https?:$/.test(url.protocol) ? url : null;
}
