// Steps a person takes again and again in the journeys.
export async function signUp(page, devhostUrl, name, email, password) {
  await page.goto(devhostUrl);
  await page.getByRole('button', { name: 'Create Account' }).click();
  await page.getByLabel('Full Name').fill(name);
  await page.getByLabel('Email').fill(email);
  await page.getByLabel('Password', { exact: true }).fill(password);
  await page.getByLabel('Confirm Password').fill(password);
  await page.getByRole('button', { name: 'Create Account' }).click();
  await page.getByText('Welcome to Tavrel!').waitFor();
}

export async function signIn(page, email, password) {
  await page.getByLabel('Email').fill(email);
  await page.getByLabel('Password', { exact: true }).fill(password);
  await page.getByRole('button', { name: 'Sign In', exact: true }).click();
}

// The link of the newest outbox message for `email` whose link has `mode`.
export async function outboxLink(context, cloudOrigin, email, mode) {
  const page = await context.newPage();
  await page.goto(`${cloudOrigin}/__/outbox`);
  const links = await page.locator('tr', { hasText: email }).locator('a').evaluateAll((as) => as.map((a) => a.href));
  await page.close();
  return links.find((link) => link.includes(`mode=${mode}`));
}

// A verified account, signed in on `page`, which then shows the dashboard.
export async function signedInUser(context, page, devhostUrl, cloudOrigin, name, email) {
  await signUp(page, devhostUrl, name, email, 'secret1');
  const verify = await context.newPage();
  await verify.goto(await outboxLink(context, cloudOrigin, email, 'verifyEmail'));
  await verify.getByText('is verified').waitFor();
  await verify.close();
  await page.getByRole('button', { name: 'Sign In Now' }).click();
  await signIn(page, email, 'secret1');
  await page.getByTestId('signed-in-user').waitFor();
}
