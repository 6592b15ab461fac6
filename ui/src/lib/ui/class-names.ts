/** Joins the class names that apply, so variants read as data rather than string surgery. */
export function classNames(...names: (string | false | null | undefined)[]): string {
  return names.filter(Boolean).join(' ');
}
